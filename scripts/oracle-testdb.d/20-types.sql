-- schema-version 3
-- Oracle's column types.
set search_path = compat, oracle, pg_catalog;

-- NUMBER(p,s): its own base type so that it takes numeric's precision and scale, stored and
-- converted by numeric's own internal functions. The binary-coercible cast to numeric (as
-- varchar has to text) lends it numeric's operators, aggregates and its default btree operator
-- class, so primary keys, unique indexes, comparisons and MERGE conditions work unchanged.
create type number;
create function number_in(cstring, oid, integer) returns number
  language internal immutable strict parallel safe as 'numeric_in';
create function number_out(number) returns cstring
  language internal immutable strict parallel safe as 'numeric_out';
create function number_recv(internal, oid, integer) returns number
  language internal immutable strict parallel safe as 'numeric_recv';
create function number_send(number) returns bytea
  language internal immutable strict parallel safe as 'numeric_send';
create function number_typmod_in(cstring[]) returns integer
  language internal immutable strict parallel safe as 'numerictypmodin';
create function number_typmod_out(integer) returns cstring
  language internal immutable strict parallel safe as 'numerictypmodout';
create type number (
  input = number_in, output = number_out, receive = number_recv, send = number_send,
  typmod_in = number_typmod_in, typmod_out = number_typmod_out,
  internallength = variable, alignment = int4, storage = main, category = 'N'
);

-- Rounds to the column's scale and rejects values beyond its precision, as numeric does.
create function number(number, integer) returns number
  language internal immutable strict parallel safe as 'numeric';
create cast (number as number) with function number(number, integer) as implicit;

create cast (number as numeric) without function as implicit;
create cast (numeric as number) without function as assignment;

create function number(smallint) returns number
  language internal immutable strict parallel safe as 'int2_numeric';
create function number(integer) returns number
  language internal immutable strict parallel safe as 'int4_numeric';
create function number(bigint) returns number
  language internal immutable strict parallel safe as 'int8_numeric';
create function number(real) returns number
  language internal immutable strict parallel safe as 'float4_numeric';
create function number(double precision) returns number
  language internal immutable strict parallel safe as 'float8_numeric';
create cast (smallint as number) with function number(smallint) as assignment;
create cast (integer as number) with function number(integer) as assignment;
create cast (bigint as number) with function number(bigint) as assignment;
create cast (real as number) with function number(real) as assignment;
create cast (double precision as number) with function number(double precision) as assignment;

create function to_smallint(number) returns smallint
  language internal immutable strict parallel safe as 'numeric_int2';
create function to_integer(number) returns integer
  language internal immutable strict parallel safe as 'numeric_int4';
create function to_bigint(number) returns bigint
  language internal immutable strict parallel safe as 'numeric_int8';
create function to_real(number) returns real
  language internal immutable strict parallel safe as 'numeric_float4';
create function to_double(number) returns double precision
  language internal immutable strict parallel safe as 'numeric_float8';
create cast (number as smallint) with function to_smallint(number) as assignment;
create cast (number as integer) with function to_integer(number) as assignment;
create cast (number as bigint) with function to_bigint(number) as assignment;
create cast (number as real) with function to_real(number) as assignment;
create cast (number as double precision) with function to_double(number) as assignment;

-- Number text arrives from the client as text; Oracle converts it on assignment.
create cast (text as number) with inout as assignment;
create cast (varchar as number) with inout as assignment;
create cast (oracle.varchar2 as number) with inout as assignment;
create cast (oracle.nvarchar2 as number) with inout as assignment;
create cast (number as text) with inout as assignment;

-- FLOAT(b), BINARY_FLOAT, BINARY_DOUBLE, INTEGER: PostgreSQL's own float and integer types
-- already answer to FLOAT and INTEGER; the binary ones are plain aliases.
create domain binary_float as real;
create domain binary_double as double precision;

-- RAW(n): bytea with a length modifier, which a domain cannot take.
create type raw;
create function raw_in(cstring) returns raw
  language internal immutable strict parallel safe as 'byteain';
create function raw_out(raw) returns cstring
  language internal immutable strict parallel safe as 'byteaout';
create function raw_recv(internal) returns raw
  language internal immutable strict parallel safe as 'bytearecv';
create function raw_send(raw) returns bytea
  language internal immutable strict parallel safe as 'byteasend';
create function raw_typmod_in(cstring[]) returns integer
  language internal immutable strict parallel safe as 'varchartypmodin';
create function raw_typmod_out(integer) returns cstring
  language internal immutable strict parallel safe as 'varchartypmodout';
create type raw (
  input = raw_in, output = raw_out, receive = raw_recv, send = raw_send,
  typmod_in = raw_typmod_in, typmod_out = raw_typmod_out,
  internallength = variable, alignment = int4, storage = extended, category = 'U'
);
create cast (raw as bytea) without function as implicit;
create cast (bytea as raw) without function as assignment;

-- The large objects are plain values here; a domain keeps the client seeing bytea and text.
create domain blob as bytea;
create domain clob as text;
create domain nclob as text;
create domain long as text;

-- The ODBC driver knows PostgreSQL's own types only: it binds binary parameters only to columns
-- it sees as bytea, and it would describe a NUMBER column as text. So the columns of these
-- types are turned into bytea and numeric as soon as they are made (the same values, stored
-- the same way), and for BLOB and RAW the Oracle type they were declared with is kept here for
-- the catalogue views.
create table binary_columns (
  relid oid not null,
  attnum smallint not null,
  data_type varchar not null,
  data_length integer,
  primary key (relid, attnum)
);
grant select on binary_columns to public;

create function store_as_native_types() returns event_trigger
  language plpgsql security definer set search_path = pg_catalog, compat as $$
declare
  col record;
begin
  for col in
    select a.attrelid, a.attnum, a.attname, t.typname, a.atttypmod
      from pg_event_trigger_ddl_commands() d
      join pg_attribute a on a.attrelid = d.objid and a.attnum > 0 and not a.attisdropped
      join pg_type t on t.oid = a.atttypid
     where d.classid = 'pg_class'::regclass
       and d.object_type = 'table'
       and t.typnamespace = 'compat'::regnamespace
       and t.typname in ('blob', 'raw', 'number')
  loop
    if col.typname = 'number' then
      execute format('alter table %s alter column %I type %s', col.attrelid::regclass,
                     col.attname, format_type('numeric'::regtype, col.atttypmod));
      continue;
    end if;
    insert into binary_columns
      values (col.attrelid, col.attnum, upper(col.typname),
              case when col.atttypmod > 4 then col.atttypmod - 4 end)
      on conflict (relid, attnum)
      do update set data_type = excluded.data_type, data_length = excluded.data_length;
    execute format('alter table %s alter column %I type bytea', col.attrelid::regclass,
                   col.attname);
  end loop;
end $$;

create function forget_binary_columns() returns event_trigger
  language plpgsql security definer set search_path = pg_catalog, compat as $$
begin
  delete from binary_columns b
   using pg_event_trigger_dropped_objects() d
   where d.classid = 'pg_class'::regclass and d.objid = b.relid;
end $$;

create event trigger ferrymark_native_types on ddl_command_end
  when tag in ('CREATE TABLE', 'ALTER TABLE')
  execute function store_as_native_types();
create event trigger ferrymark_forget_binary_columns on sql_drop
  execute function forget_binary_columns();
