-- schema-version 9
-- Limits Oracle enforces where PostgreSQL alone would accept the statement or the value. Each
-- refusal carries the ORA- number Oracle would give, so a test can tell them apart.
set search_path = compat, oracle, pg_catalog;

-- The longest name in bytes: 30 as before Oracle 12.2 unless the database or session sets
-- compat.max_name_length (up to 63, PostgreSQL's own limit).
create function max_name_length() returns integer
  language sql stable parallel safe as $$
    select coalesce(nullif(current_setting('compat.max_name_length', true), '')::integer, 30)
  $$;

create function check_name(kind text, name text) returns void
  language plpgsql stable as $$
begin
  -- Oracle allows a double quotation mark in no identifier, quoted or not.
  if position('"' in name) > 0 then
    raise exception 'ORA-03001: unimplemented feature: % "%" holds a double quotation mark', kind, name
      using errcode = '42602';
  end if;
  if octet_length(name) > max_name_length() then
    raise exception 'ORA-00972: identifier is too long: % "%" has % bytes, the limit is %',
      kind, name, octet_length(name), max_name_length()
      using errcode = '42622';
  end if;
end $$;

-- Runs after the native-types trigger (event triggers fire in name order), so a NUMBER column
-- is numeric here: numeric(p,s) for NUMBER(p,s), numeric without a modifier for NUMBER.
create function enforce_oracle_limits() returns event_trigger
  language plpgsql security definer set search_path = pg_catalog, compat as $$
declare
  cmd record;
  col record;
  con record;
  other oid;
  guard text;
begin
  for cmd in
    select d.objid, d.object_type, d.command_tag from pg_event_trigger_ddl_commands() d
     where d.classid = 'pg_class'::regclass and d.object_type in ('table', 'index')
  loop
    if cmd.object_type = 'index' then
      -- The index of a key made with its table carries the constraint's name (checked below)
      -- or one PostgreSQL made up, where Oracle would make up its own.
      if cmd.command_tag = 'CREATE INDEX' then
        perform compat.check_name('index', (select relname from pg_class where oid = cmd.objid));
        -- Oracle keeps one index per column list (and order).
        select o.indexrelid into other
          from pg_index x join pg_index o
            on o.indrelid = x.indrelid and o.indexrelid <> x.indexrelid
           and o.indkey::text = x.indkey::text and o.indoption::text = x.indoption::text
           and o.indexprs is null and x.indexprs is null
         where x.indexrelid = cmd.objid
         limit 1;
        if other is not null then
          raise exception 'ORA-01408: such column list already indexed (% by %)',
            cmd.objid::regclass, other::regclass
            using errcode = '42P07';
        end if;
      end if;
      continue;
    end if;

    perform compat.check_name('table', (select relname from pg_class where oid = cmd.objid));
    for col in
      select a.attnum, a.attname, a.atttypid, a.atttypmod from pg_attribute a
       where a.attrelid = cmd.objid and a.attnum > 0 and not a.attisdropped
    loop
      perform compat.check_name('column', col.attname);
      if col.atttypid <> 'numeric'::regtype then
        continue;
      end if;
      if col.atttypmod >= 4 and ((col.atttypmod - 4) >> 16) > 38 then
        raise exception 'ORA-01727: numeric precision specifier is out of range (1 to 38): column "%"', col.attname
          using errcode = '22023';
      end if;
      if col.atttypmod < 0 then
        -- NUMBER holds magnitudes below 1E126; numeric alone would take far larger ones.
        guard := 'ORA-01426 numeric overflow, column ' || col.attnum;
        if not exists (select from pg_constraint where conrelid = cmd.objid and conname = guard) then
          execute format('alter table %s add constraint %I check (%I is null or abs(%I) < 1e126)',
                         cmd.objid::regclass, guard, col.attname, col.attname);
        end if;
      end if;
    end loop;
    for con in
      select conname from pg_constraint
       where conrelid = cmd.objid and contype in ('p', 'u', 'f')
         and conname !~ '_(pkey|key|fkey)$'
    loop
      perform compat.check_name('constraint', con.conname);
    end loop;
  end loop;
end $$;

create event trigger ferrymark_oracle_limits on ddl_command_end
  when tag in ('CREATE TABLE', 'ALTER TABLE', 'CREATE INDEX')
  execute function enforce_oracle_limits();

-- Functions the product writes into statements Oracle runs as they stand.
set search_path = compat, oracle, pg_catalog;

-- A new GUID as 32 hexadecimal digits: the text Oracle gives when its RAW(16) result goes into a
-- character column (the only use the product makes of it, as a column default).
create function sys_guid() returns text
  language sql volatile parallel safe as $$ select upper(replace(gen_random_uuid()::text, '-', '')) $$;

-- TO_CLOB of a character literal: the text itself (CLOB is text here).
create function to_clob(text) returns clob
  language sql immutable strict parallel safe as $$ select $1::clob $$;

-- TO_NCLOB of a character value: the text itself (NCLOB is text here).
create function to_nclob(text) returns nclob
  language sql immutable strict parallel safe as $$ select $1::nclob $$;

-- HEXTORAW: the bytes of hexadecimal text, as Oracle reads a RAW literal (an odd digit count or
-- another character is refused, as Oracle's ORA-01465 does).
create function hextoraw(text) returns bytea
  language plpgsql immutable strict parallel safe as $$
begin
  if $1 !~ '^([0-9A-Fa-f]{2})*$' then
    raise exception 'ORA-01465: invalid hex number' using errcode = '22023';
  end if;
  return decode($1, 'hex');
end $$;
