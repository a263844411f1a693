-- schema-version 11
-- The catalogue views that an Oracle client reads, over pg_catalog. Names keep their case:
-- a table created as "ORDERS" is listed as ORDERS, one created unquoted as orders as orders.
set search_path = compat, oracle, pg_catalog;

-- Schemas that hold the server's own machinery rather than user tables.
create function is_system_schema(nsp name) returns boolean
  language sql immutable strict parallel safe as $$
    select nsp in ('pg_catalog', 'information_schema', 'compat', 'oracle', 'sys', 'plunit',
                   'plvchr', 'plvdate', 'plvlex', 'plvstr', 'plvsubst', 'utl_file', 'dbms_alert',
                   'dbms_assert', 'dbms_output', 'dbms_pipe', 'dbms_random', 'dbms_sql',
                   'dbms_utility')
        or nsp like 'pg\_%'
  $$;

-- Oracle's name of a column type, with the sizes Oracle reports for it.
create function column_type(typ oid, typmod integer, declared varchar, declared_length integer,
                            out data_type varchar, out data_length integer,
                            out data_precision integer, out data_scale integer,
                            out char_length integer)
  language sql stable parallel safe as $$
    with t as (
      select n.nspname as nsp, t.typname as name, t.typtype as kind, t.typbasetype as base
        from pg_type t join pg_namespace n on n.oid = t.typnamespace
       where t.oid = typ
    ), k as (
      -- Our own domains and orafce's date name the Oracle type; other domains fall back to
      -- the type underneath.
      select case
               when declared is not null then lower(declared)
               when t.nsp in ('compat', 'oracle') then t.name
               when t.kind = 'd' then (select b.typname from pg_type b where b.oid = t.base)
               else t.name
             end as name
        from t
    )
    select case k.name
             when 'number' then 'NUMBER'
             when 'numeric' then 'NUMBER'
             when 'int2' then 'NUMBER'
             when 'int4' then 'NUMBER'
             when 'int8' then 'NUMBER'
             when 'float4' then 'FLOAT'
             when 'float8' then 'FLOAT'
             when 'binary_float' then 'BINARY_FLOAT'
             when 'binary_double' then 'BINARY_DOUBLE'
             when 'varchar2' then 'VARCHAR2'
             when 'varchar' then 'VARCHAR2'
             when 'nvarchar2' then 'NVARCHAR2'
             when 'bpchar' then 'CHAR'
             when 'text' then 'CLOB'
             when 'clob' then 'CLOB'
             when 'nclob' then 'NCLOB'
             when 'long' then 'LONG'
             when 'bytea' then 'BLOB'
             when 'blob' then 'BLOB'
             when 'raw' then 'RAW'
             when 'date' then 'DATE'
             when 'timestamp' then 'TIMESTAMP(' || coalesce(nullif(typmod, -1), 6) || ')'
             when 'timestamptz' then
               'TIMESTAMP(' || coalesce(nullif(typmod, -1), 6) || ') WITH TIME ZONE'
             else upper(format_type(typ, nullif(typmod, -1)))
           end::varchar,
           case
             when k.name in ('number', 'numeric', 'int2', 'int4', 'int8') then 22
             when k.name in ('float4', 'float8', 'binary_double') then 8
             when k.name = 'binary_float' then 4
             when k.name = 'raw' then coalesce(declared_length, 2000)
             when k.name in ('varchar2', 'varchar', 'bpchar') then
               case when typmod > 4 then typmod - 4 else 1 end
             when k.name = 'nvarchar2' then case when typmod > 4 then 2 * (typmod - 4) else 2 end
             when k.name = 'date' then 7
             when k.name = 'timestamp' then 11
             when k.name = 'timestamptz' then 13
             else 4000
           end,
           case
             when k.name in ('number', 'numeric') and typmod >= 4 then ((typmod - 4) >> 16) & 65535
             when k.name = 'float4' then 63
             when k.name = 'float8' then 126
           end,
           case
             when k.name in ('number', 'numeric') and typmod >= 4 then (typmod - 4) & 65535
             when k.name in ('int2', 'int4', 'int8') then 0
             when k.name in ('timestamp', 'timestamptz') then coalesce(nullif(typmod, -1), 6)
           end,
           case
             when k.name in ('varchar2', 'varchar', 'bpchar', 'nvarchar2') then
               case when typmod > 4 then typmod - 4 else 1 end
             else 0
           end
      from k
  $$;

-- A default as it was written: PostgreSQL keeps a literal with the cast it gave it.
create function default_text(expr text) returns varchar
  language sql immutable strict parallel safe as $$
    select regexp_replace(expr, '^(''(?:[^'']|'''')*''|-?[0-9.]+)(::[a-z0-9_." ]+(\([0-9, ]*\))?)+$',
                          '\1')::varchar
  $$;

create view all_tab_columns as
  select n.nspname::varchar as owner,
         c.relname::varchar as table_name,
         a.attname::varchar as column_name,
         t.data_type,
         t.data_length,
         t.data_precision,
         t.data_scale,
         case when a.attnotnull then 'N' else 'Y' end::varchar as nullable,
         row_number() over (partition by c.oid order by a.attnum)::integer as column_id,
         default_text(pg_get_expr(d.adbin, d.adrelid)) as data_default,
         t.char_length,
         case when t.char_length > 0 then 'B' end::varchar as char_used
    from pg_class c
    join pg_namespace n on n.oid = c.relnamespace
    join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
    left join pg_attrdef d on d.adrelid = c.oid and d.adnum = a.attnum
    left join binary_columns b on b.relid = c.oid and b.attnum = a.attnum
    cross join lateral column_type(a.atttypid, a.atttypmod, b.data_type, b.data_length) t
   where c.relkind in ('r', 'p', 'v', 'm', 'f')
     and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_tab_columns as
  select table_name, column_name, data_type, data_length, data_precision, data_scale, nullable,
         column_id, data_default, char_length, char_used
    from all_tab_columns where owner = current_user;

create view all_indexes as
  select n.nspname::varchar as owner,
         ic.relname::varchar as index_name,
         'NORMAL'::varchar as index_type,
         n.nspname::varchar as table_owner,
         c.relname::varchar as table_name,
         'TABLE'::varchar as table_type,
         case when x.indisunique then 'UNIQUE' else 'NONUNIQUE' end::varchar as uniqueness,
         'VALID'::varchar as status
    from pg_index x
    join pg_class ic on ic.oid = x.indexrelid
    join pg_class c on c.oid = x.indrelid
    join pg_namespace n on n.oid = c.relnamespace
   where not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_indexes as
  select index_name, index_type, table_owner, table_name, table_type, uniqueness, status
    from all_indexes where owner = current_user;

create view all_ind_columns as
  select n.nspname::varchar as index_owner,
         ic.relname::varchar as index_name,
         n.nspname::varchar as table_owner,
         c.relname::varchar as table_name,
         a.attname::varchar as column_name,
         k.position::integer as column_position,
         ct.data_length as column_length,
         ct.char_length,
         case when (x.indoption[k.position - 1] & 1) = 1 then 'DESC' else 'ASC' end::varchar
           as descend
    from pg_index x
    join pg_class ic on ic.oid = x.indexrelid
    join pg_class c on c.oid = x.indrelid
    join pg_namespace n on n.oid = c.relnamespace
    cross join lateral unnest(x.indkey::smallint[]) with ordinality as k(attnum, position)
    join pg_attribute a on a.attrelid = c.oid and a.attnum = k.attnum
    left join binary_columns b on b.relid = c.oid and b.attnum = a.attnum
    cross join lateral column_type(a.atttypid, a.atttypmod, b.data_type, b.data_length) ct
   where k.position <= x.indnkeyatts
     and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_ind_columns as
  select index_name, table_name, column_name, column_position, column_length, char_length,
         descend
    from all_ind_columns where index_owner = current_user;

create view all_constraints as
  select n.nspname::varchar as owner,
         k.conname::varchar as constraint_name,
         case k.contype when 'p' then 'P' when 'u' then 'U' when 'f' then 'R' when 'c' then 'C'
                        else upper(k.contype::text) end::varchar as constraint_type,
         c.relname::varchar as table_name,
         case when k.contype = 'c' then pg_get_constraintdef(k.oid) end::varchar
           as search_condition,
         rn.nspname::varchar as r_owner,
         rk.conname::varchar as r_constraint_name,
         case when k.contype = 'f' then
           case k.confdeltype when 'c' then 'CASCADE' when 'n' then 'SET NULL' else 'NO ACTION' end
         end::varchar as delete_rule,
         'ENABLED'::varchar as status,
         case when k.contype in ('p', 'u') then n.nspname end::varchar as index_owner,
         case when k.contype in ('p', 'u') then ic.relname end::varchar as index_name
    from pg_constraint k
    join pg_class c on c.oid = k.conrelid
    join pg_namespace n on n.oid = c.relnamespace
    left join pg_class ic on ic.oid = k.conindid
    left join pg_constraint rk on k.contype = 'f' and rk.conrelid = k.confrelid
                              and rk.conindid = k.conindid and rk.contype in ('p', 'u')
    left join pg_class rc on rc.oid = rk.conrelid
    left join pg_namespace rn on rn.oid = rc.relnamespace
   where not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_constraints as
  select constraint_name, constraint_type, table_name, search_condition, r_owner,
         r_constraint_name, delete_rule, status, index_owner, index_name
    from all_constraints where owner = current_user;

create view all_cons_columns as
  select n.nspname::varchar as owner,
         k.conname::varchar as constraint_name,
         c.relname::varchar as table_name,
         a.attname::varchar as column_name,
         u.position::integer as position
    from pg_constraint k
    join pg_class c on c.oid = k.conrelid
    join pg_namespace n on n.oid = c.relnamespace
    cross join lateral unnest(k.conkey) with ordinality as u(attnum, position)
    join pg_attribute a on a.attrelid = c.oid and a.attnum = u.attnum
   where not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_cons_columns as
  select constraint_name, table_name, column_name, position
    from all_cons_columns where owner = current_user;

create view all_tables as
  select n.nspname::varchar as owner, c.relname::varchar as table_name
    from pg_class c join pg_namespace n on n.oid = c.relnamespace
   where c.relkind in ('r', 'p') and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_tables as
  select table_name from all_tables where owner = current_user;

create view all_views as
  select n.nspname::varchar as owner, c.relname::varchar as view_name,
         pg_get_viewdef(c.oid)::text as text
    from pg_class c join pg_namespace n on n.oid = c.relnamespace
   where c.relkind in ('v', 'm') and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_views as
  select view_name, text from all_views where owner = current_user;

create view all_objects as
  select n.nspname::varchar as owner,
         c.relname::varchar as object_name,
         case c.relkind when 'r' then 'TABLE' when 'p' then 'TABLE' when 'v' then 'VIEW'
                        when 'm' then 'MATERIALIZED VIEW' when 'i' then 'INDEX'
                        when 'S' then 'SEQUENCE' end::varchar as object_type,
         'VALID'::varchar as status
    from pg_class c join pg_namespace n on n.oid = c.relnamespace
   where c.relkind in ('r', 'p', 'v', 'm', 'i', 'S') and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_objects as
  select object_name, object_type, status from all_objects where owner = current_user;

-- Comments of tables and columns (COMMENT ON TABLE / COMMENT ON COLUMN), as Oracle lists them.
create view all_tab_comments as
  select n.nspname::varchar as owner, c.relname::varchar as table_name,
         case c.relkind when 'v' then 'VIEW' else 'TABLE' end::varchar as table_type,
         obj_description(c.oid, 'pg_class')::varchar as comments
    from pg_class c join pg_namespace n on n.oid = c.relnamespace
   where c.relkind in ('r', 'p', 'v') and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_tab_comments as
  select table_name, table_type, comments from all_tab_comments where owner = current_user;
create view all_col_comments as
  select n.nspname::varchar as owner, c.relname::varchar as table_name,
         a.attname::varchar as column_name,
         col_description(c.oid, a.attnum)::varchar as comments
    from pg_class c
    join pg_namespace n on n.oid = c.relnamespace
    join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
   where c.relkind in ('r', 'p', 'v') and not is_system_schema(n.nspname)
     and has_table_privilege(c.oid, 'select');
create view user_col_comments as
  select table_name, column_name, comments from all_col_comments where owner = current_user;

-- Every login of the server is a user, as every Oracle user owns a schema.
create schema sys;
grant usage on schema sys to public;
create view sys.all_users as
  select r.rolname::varchar as username, r.oid::integer as user_id, null::timestamp(0) as created
    from pg_roles r
   where r.rolcanlogin;

grant select on all tables in schema compat to public;
grant select on all tables in schema sys to public;
