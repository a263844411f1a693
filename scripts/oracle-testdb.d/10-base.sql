-- schema-version 1
-- The test database: orafce, the schema owner's own schema and the search path that makes
-- Oracle's names resolve first. Loaded by scripts/oracle-testdb as the superuser, with the
-- psql variable owner naming the schema owner.

create extension if not exists orafce;

-- Oracle folds unquoted names to upper case, so the owner's schema carries the upper-case
-- name that the product reads back from SYS_CONTEXT and quotes in its statements.
create schema :"owner" authorization :"owner";

-- Everything this file set adds lives here, ahead of orafce's oracle schema so that our dual
-- and catalogue views win, and ahead of pg_catalog so that DATE means oracle.date.
create schema compat;
grant usage on schema compat to public;
grant usage on schema oracle to public;

select format('alter database %I set search_path = "$user", compat, oracle, pg_catalog, public',
              current_database()) \gexec
select format('alter role %I set search_path = "$user", compat, oracle, pg_catalog, public',
              :'owner') \gexec
-- Session settings as an Oracle session sees them: day-month-year dates never guessed.
select format('alter database %I set datestyle = %L', current_database(), 'ISO, YMD') \gexec
