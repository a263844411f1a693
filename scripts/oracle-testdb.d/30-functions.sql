-- schema-version 5
-- dual, the date conversions and the session context.
set search_path = compat, oracle, pg_catalog;

-- A bare sysdate is a column reference to PostgreSQL, so dual carries one.
create view dual as select 'X'::varchar(1) as dummy, oracle.sysdate() as sysdate;
grant select on dual to public;

create function sysdate() returns oracle.date
  language sql stable parallel safe as $$ select oracle.sysdate() $$;

-- Oracle writes fractional seconds as FF (all digits); PostgreSQL needs FF1 to FF6.
create function oracle_format(fmt text) returns text
  language sql immutable strict parallel safe
  as $$ select regexp_replace(fmt, '(FF|ff)(?![1-9])', '\1' || '6', 'g') $$;

-- Oracle fills what a format leaves out with the current year, the current month and day 1;
-- PostgreSQL would give year 1 BC and January.
create function oracle_defaults(ts timestamp, fmt text) returns timestamp
  language sql stable strict parallel safe as $$
    with f as (
      select regexp_replace(regexp_replace(upper(fmt), '"[^"]*"', '', 'g'), 'DAY|DY', '', 'g') as f
    )
    select case
             when f ~ '[YJ]|RR' and f ~ 'MM|MON|RM|DDD' then ts
             else make_timestamp(
                    case when f ~ '[YJ]|RR' then extract(year from ts)
                         else extract(year from statement_timestamp()) end::integer,
                    case when f ~ 'MM|MON|RM|DDD|J' then extract(month from ts)
                         else extract(month from statement_timestamp()) end::integer,
                    extract(day from ts)::integer, extract(hour from ts)::integer,
                    extract(minute from ts)::integer, extract(second from ts)::double precision)
           end
      from f
  $$;

create function to_date(value text, fmt text) returns oracle.date
  language sql stable strict parallel safe as $$
    select compat.oracle_defaults(
             pg_catalog.to_timestamp(value, compat.oracle_format(fmt))::timestamp, fmt
           )::timestamp(0)::oracle.date
  $$;

create function to_timestamp(value text, fmt text) returns timestamp
  language sql stable strict parallel safe as $$
    select compat.oracle_defaults(
             pg_catalog.to_timestamp(value, compat.oracle_format(fmt))::timestamp, fmt)
  $$;

create function to_timestamp(value text) returns timestamp
  language sql stable strict parallel safe
  as $$ select value::timestamp $$;

create function to_timestamp_tz(value text, fmt text) returns timestamptz
  language sql stable strict parallel safe
  as $$ select pg_catalog.to_timestamp(value, compat.oracle_format(fmt)) $$;

create function to_timestamp_tz(value text) returns timestamptz
  language sql stable strict parallel safe
  as $$ select value::timestamptz $$;

-- The USERENV names the product asks for; any other name gives NULL, as for an unset value.
create function sys_context(namespace text, parameter text) returns varchar
  language sql stable parallel safe as $$
    select case when upper(namespace) = 'USERENV' then
      case upper(parameter)
        when 'CURRENT_SCHEMA' then current_schema()::varchar
        when 'CURRENT_USER' then current_user::varchar
        when 'SESSION_USER' then session_user::varchar
        when 'DB_NAME' then current_database()::varchar
        when 'SERVER_HOST' then 'localhost'::varchar
      end
    end
  $$;
