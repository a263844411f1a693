-- schema-version 8
-- dual, the date conversions and the session context.
set search_path = compat, oracle, pg_catalog;

-- A bare sysdate is a column reference to PostgreSQL, so dual carries one.
create view dual as select 'X'::varchar(1) as dummy, oracle.sysdate() as sysdate;
grant select on dual to public;

create function sysdate() returns oracle.date
  language sql stable parallel safe as $$ select oracle.sysdate() $$;

-- to_date, to_timestamp and to_timestamp_tz with a format are C functions on PostgreSQL's own
-- to_timestamp (oracle_dates.c, built by scripts/oracle-testdb; the psql variable compatlib names
-- the library): a bare FF and FF7 to FF9 read six fraction digits and drop the rest, and a
-- format without a year or a month takes the current ones and day 1 as Oracle does, where
-- PostgreSQL alone would give 1 January of year 1 BC. An SQL function here would be planned again for every row of an array insert.
create function to_date(value text, fmt text) returns oracle.date
  language c stable strict parallel safe as :'compatlib', 'ferrymark_to_date';

create function to_timestamp(value text, fmt text) returns timestamp
  language c stable strict parallel safe as :'compatlib', 'ferrymark_to_timestamp';

create function to_timestamp(value text) returns timestamp
  language sql stable strict parallel safe
  as $$ select value::timestamp $$;

create function to_timestamp_tz(value text, fmt text) returns timestamptz
  language c stable strict parallel safe as :'compatlib', 'ferrymark_to_timestamp_tz';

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
