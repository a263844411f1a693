/*
 * The test server's to_date, to_timestamp and to_timestamp_tz with a format, as C functions of
 * the server. They do what the SQL versions before them did, on PostgreSQL's own to_timestamp:
 *
 *   - a bare FF (or ff) and FF7 to FF9 read the value's first six fraction digits and drop the
 *     rest (PostgreSQL reads FF1 to FF6 and keeps microseconds; Oracle would keep them all);
 *   - a format that names no year takes the current one, one that names no month (nor a Julian
 *     day) the current month, and the day stays as read (1 when not given), as Oracle does,
 *     where PostgreSQL alone would give 1 January of year 1 BC;
 *   - to_date rounds to whole seconds (Oracle's DATE has no fraction).
 *
 * Written in C because an SQL function that cannot be inlined is parsed and planned again for
 * every execution of the statement that calls it: an array insert of n rows through the ODBC
 * driver is n executions, and the conversion cost more than the insert itself.
 *
 * Built by scripts/oracle-testdb against the server's headers (postgresql-server-dev-15).
 */
#include "postgres.h"

#include "access/xact.h"
#include "catalog/pg_collation.h"
#include "fmgr.h"
#include "utils/builtins.h"
#include "utils/datetime.h"
#include "utils/fmgrprotos.h"
#include "utils/timestamp.h"

#include <string.h>

PG_MODULE_MAGIC;

/* What a format says, worked out once per call site and format. */
typedef struct FormatInfo
{
	text	   *format;			/* the format as given */
	text	   *pgFormat;		/* the same with a bare FF and FF7 to FF9 made FF6 */
	bool		cutsFraction;	/* reads more than six fraction digits: the rest are dropped */
	bool		asRead;			/* names a year and a month: the value stands as read */
	bool		hasYear;		/* Y, J or RR outside quoted text */
	bool		hasMonth;		/* MM, MON, RM, DDD or J outside quoted text */
} FormatInfo;

/*
 * FF or ff not followed by a digit 1 to 9, or followed by 7, 8 or 9, becomes FF6 or ff6 (and
 * *cuts is set); other text stays.
 */
static text *
PostgresFormat(const char *f, int n, bool *cuts)
{
	StringInfoData out;
	int			i = 0;

	*cuts = false;
	initStringInfo(&out);
	while (i < n)
	{
		if (i + 1 < n && ((f[i] == 'F' && f[i + 1] == 'F') || (f[i] == 'f' && f[i + 1] == 'f')))
		{
			const bool	digit = i + 2 < n && f[i + 2] >= '1' && f[i + 2] <= '9';

			if (!digit || f[i + 2] >= '7')
			{
				appendBinaryStringInfo(&out, f + i, 2);
				appendStringInfoChar(&out, '6');
				*cuts = true;
				i += digit ? 3 : 2;
				continue;
			}
		}
		appendStringInfoChar(&out, f[i]);
		i++;
	}
	return cstring_to_text_with_len(out.data, out.len);
}

static bool
Contains(const char *s, const char *what)
{
	return strstr(s, what) != NULL;
}

/*
 * The format in upper case (the database's C collation changes ASCII letters only), without
 * quoted text, then without DAY and DY (one pass each, left to right, as a global regular
 * expression replacement does), tells whether a year and a month are named.
 */
static void
AnalyseFormat(const char *f, int n, FormatInfo *info)
{
	char	   *unquoted = palloc(n + 1);
	char	   *plain = palloc(n + 1);
	int			u = 0;
	int			p = 0;

	for (int i = 0; i < n; i++)
	{
		if (f[i] == '"')
		{
			const char *close = memchr(f + i + 1, '"', n - i - 1);

			if (close)
			{
				i = (int) (close - f);
				continue;
			}
		}
		unquoted[u++] = (f[i] >= 'a' && f[i] <= 'z') ? (char) (f[i] - 'a' + 'A') : f[i];
	}
	unquoted[u] = '\0';
	for (int i = 0; i < u; i++)
	{
		if (strncmp(unquoted + i, "DAY", 3) == 0)
		{
			i += 2;
			continue;
		}
		if (strncmp(unquoted + i, "DY", 2) == 0)
		{
			i += 1;
			continue;
		}
		plain[p++] = unquoted[i];
	}
	plain[p] = '\0';
	info->hasYear = strchr(plain, 'Y') || strchr(plain, 'J') || Contains(plain, "RR");
	info->asRead = info->hasYear &&
		(Contains(plain, "MM") || Contains(plain, "MON") || Contains(plain, "RM") || Contains(plain, "DDD"));
	info->hasMonth = Contains(plain, "MM") || Contains(plain, "MON") || Contains(plain, "RM") ||
		Contains(plain, "DDD") || strchr(plain, 'J');
	pfree(unquoted);
	pfree(plain);
}

/* The information of a format, kept with the call site while the format stays the same. */
static FormatInfo *
InfoFor(FunctionCallInfo fcinfo, text *format)
{
	FormatInfo *info = (FormatInfo *) fcinfo->flinfo->fn_extra;
	const char *f = VARDATA_ANY(format);
	int			n = VARSIZE_ANY_EXHDR(format);
	MemoryContext old;

	if (info && (int) VARSIZE_ANY_EXHDR(info->format) == n && memcmp(VARDATA_ANY(info->format), f, n) == 0)
		return info;
	old = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);
	if (info)
	{
		pfree(info->format);
		pfree(info->pgFormat);
	}
	else
		info = palloc(sizeof(FormatInfo));
	info->format = cstring_to_text_with_len(f, n);
	info->pgFormat = PostgresFormat(f, n, &info->cutsFraction);
	AnalyseFormat(f, n, info);
	MemoryContextSwitchTo(old);
	fcinfo->flinfo->fn_extra = info;
	return info;
}

/* The year as extract(year from ...) gives it: 1 BC is -1. */
static int
SignedYear(const struct pg_tm *tm)
{
	return tm->tm_year > 0 ? tm->tm_year : tm->tm_year - 1;
}

/* The value with every run of digits after a "." cut to six digits. */
static text *
SixFractionDigits(text *value)
{
	const char *v = VARDATA_ANY(value);
	int			n = VARSIZE_ANY_EXHDR(value);
	StringInfoData out;
	int			run = -1;			/* digits since a ".", or -1 outside a fraction */

	initStringInfo(&out);
	for (int i = 0; i < n; i++)
	{
		if (v[i] >= '0' && v[i] <= '9' && run >= 0)
		{
			if (++run > 6)
				continue;
		}
		else
			run = v[i] == '.' ? 0 : -1;
		appendStringInfoChar(&out, v[i]);
	}
	return cstring_to_text_with_len(out.data, out.len);
}

/* PostgreSQL's to_timestamp of the text under the format made fit for it. */
static Datum
ReadZoned(FunctionCallInfo fcinfo, FormatInfo **infoOut)
{
	text	   *value = PG_GETARG_TEXT_PP(0);
	FormatInfo *info = InfoFor(fcinfo, PG_GETARG_TEXT_PP(1));
	Oid			collation = OidIsValid(PG_GET_COLLATION()) ? PG_GET_COLLATION() : DEFAULT_COLLATION_OID;

	if (infoOut)
		*infoOut = info;
	if (info->cutsFraction)
		value = SixFractionDigits(value);
	return DirectFunctionCall2Coll(to_timestamp, collation, PointerGetDatum(value), PointerGetDatum(info->pgFormat));
}

/* The value as a timestamp of the session's time zone, with the missing year and month filled in. */
static Timestamp
ReadLocal(FunctionCallInfo fcinfo)
{
	FormatInfo *info;
	Timestamp	read = DatumGetTimestamp(DirectFunctionCall1(timestamptz_timestamp, ReadZoned(fcinfo, &info)));
	struct pg_tm tm;
	struct pg_tm now;
	fsec_t		fsec;
	fsec_t		nowFsec;
	int			tz;

	memset(&now, 0, sizeof(now));

	if (info->asRead)
		return read;
	if (timestamp2tm(read, NULL, &tm, &fsec, NULL, NULL) != 0)
		ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE), errmsg("timestamp out of range")));
	if (!info->hasYear || !info->hasMonth)
	{
		if (timestamp2tm(GetCurrentStatementStartTimestamp(), &tz, &now, &nowFsec, NULL, NULL) != 0)
			ereport(ERROR, (errcode(ERRCODE_DATETIME_VALUE_OUT_OF_RANGE), errmsg("timestamp out of range")));
	}
	return DatumGetTimestamp(DirectFunctionCall6(make_timestamp,
												 Int32GetDatum(info->hasYear ? SignedYear(&tm) : SignedYear(&now)),
												 Int32GetDatum(info->hasMonth ? tm.tm_mon : now.tm_mon),
												 Int32GetDatum(tm.tm_mday), Int32GetDatum(tm.tm_hour),
												 Int32GetDatum(tm.tm_min),
												 Float8GetDatum((double) tm.tm_sec + (double) fsec / 1000000.0)));
}

PG_FUNCTION_INFO_V1(ferrymark_to_date);
Datum
ferrymark_to_date(PG_FUNCTION_ARGS)
{
	return DirectFunctionCall2(timestamp_scale, TimestampGetDatum(ReadLocal(fcinfo)), Int32GetDatum(0));
}

PG_FUNCTION_INFO_V1(ferrymark_to_timestamp);
Datum
ferrymark_to_timestamp(PG_FUNCTION_ARGS)
{
	PG_RETURN_TIMESTAMP(ReadLocal(fcinfo));
}

PG_FUNCTION_INFO_V1(ferrymark_to_timestamp_tz);
Datum
ferrymark_to_timestamp_tz(PG_FUNCTION_ARGS)
{
	return ReadZoned(fcinfo, NULL);
}
