-- schema-version 10
-- What the product's check after a load asks of the database: ASCIISTR, STANDARD_HASH,
-- RAWTOHEX, TO_NUMBER with a hexadecimal format and TO_CHAR of a number without a format, each
-- giving Oracle's documented result (tests/testdb VerifyFunctions).
set search_path = compat, oracle, pg_catalog;

create extension if not exists pgcrypto with schema compat;

-- ASCIISTR: ASCII stays, every other UTF-16 code unit and the backslash become \XXXX (upper
-- case); a character beyond the basic plane is its two surrogates. Plain ASCII text, by far the
-- most common, is handed back at once.
create function asciistr_escaped(value text) returns text
  language plpgsql immutable strict parallel safe as $$
declare
  result text := '';
  c text;
  code integer;
begin
  foreach c in array regexp_split_to_array(value, '') loop
    code := ascii(c);
    if code < 128 and c <> '\' then
      result := result || c;
    elsif code < 65536 then
      result := result || '\' || lpad(upper(to_hex(code)), 4, '0');
    else
      code := code - 65536;
      result := result || '\' || upper(to_hex(55296 + (code >> 10))) || '\' || upper(to_hex(56320 + (code & 1023)));
    end if;
  end loop;
  return result;
end $$;

create function asciistr(value text) returns text
  language sql immutable strict parallel safe as $$
    select case when value ~ '^[\x01-\x5b\x5d-\x7f]*$' then value else compat.asciistr_escaped(value) end
  $$;

-- STANDARD_HASH: the hash of the value's bytes (text in the database's character set, UTF-8
-- here) as RAW; SHA1 when no method is named. NULL gives NULL.
create function standard_hash(value bytea, method text default 'SHA1') returns bytea
  language plpgsql immutable strict parallel safe as $$
begin
  case upper(method)
    when 'MD5' then return compat.digest(value, 'md5');
    when 'SHA1' then return compat.digest(value, 'sha1');
    when 'SHA256' then return compat.digest(value, 'sha256');
    when 'SHA384' then return compat.digest(value, 'sha384');
    when 'SHA512' then return compat.digest(value, 'sha512');
    else raise exception 'ORA-00904: invalid hash method %', method;
  end case;
end $$;

create function standard_hash(value text, method text default 'SHA1') returns bytea
  language sql immutable strict parallel safe as $$
    select compat.standard_hash(convert_to(value, 'UTF8'), method)
  $$;

create function rawtohex(value bytea) returns text
  language sql immutable strict parallel safe as $$ select upper(encode(value, 'hex')) $$;

-- TO_NUMBER with a format of X only reads hexadecimal digits (at most as many as the format
-- has); any other format is PostgreSQL's own.
create function hex_to_numeric(value text) returns numeric
  language plpgsql immutable strict parallel safe as $$
declare
  result numeric := 0;
  c text;
begin
  foreach c in array regexp_split_to_array(lower(value), '') loop
    result := result * 16 + position(c in '0123456789abcdef') - 1;
  end loop;
  return result;
end $$;

create function refuse_number(value text) returns setof integer
  language plpgsql immutable strict parallel safe as $$
begin
  raise exception 'ORA-01722: invalid number: %', value;
end $$;

create function to_number(value text, fmt text) returns numeric
  language sql immutable strict parallel safe as $$
    select case
      when fmt !~* '^X+$' then pg_catalog.to_number(value, fmt)
      when value !~* '^[0-9a-f]+$' or length(value) > length(fmt) then
        (select null::numeric from compat.refuse_number(value))
      when length(value) <= 15 then ('x' || lpad(value, 16, '0'))::bit(64)::bigint::numeric
      else compat.hex_to_numeric(value)
    end
  $$;

-- TO_CHAR of a NUMBER without a format: just its significant digits, no leading zero before
-- the point ('.5', '-.25'), no trailing zeros ('1.5' for 1.50).
create function to_char(value numeric) returns text
  language sql immutable strict parallel safe as $$
    select regexp_replace(trim_scale(value)::text, '^(-?)0\.', '\1.')
  $$;
