-- The compatibility schema: what the dialect bridge translates Oracle texts
-- into, first in every session's search path (then pg_catalog): functions
-- here shadow those of pg_catalog with the same signature.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS quelm_compat;
SET search_path = quelm_compat, pg_catalog, public;

-- DUAL: one row, and UPDATE DUAL SET DUMMY = DUMMY works.
CREATE TABLE quelm_compat.dual (dummy varchar(1));
INSERT INTO quelm_compat.dual VALUES ('X');

-- ---- Clock ------------------------------------------------------------------
-- SYSDATE is the server's local time at the start of the statement, unless a
-- test froze it (frozen_at) or moved it (shift_days); per database.
CREATE TABLE quelm_compat.server_clock (
  frozen_at  timestamp(0),
  shift_days numeric NOT NULL DEFAULT 0
);
INSERT INTO quelm_compat.server_clock DEFAULT VALUES;

CREATE FUNCTION quelm_compat.sysdate() RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT date_trunc('second', coalesce(c.frozen_at, statement_timestamp()::timestamp)
                              + make_interval(secs => (c.shift_days * 86400)::float8))
    FROM quelm_compat.server_clock c $$;

CREATE FUNCTION quelm_compat.systimestamp() RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT coalesce(c.frozen_at, statement_timestamp()::timestamp) + make_interval(secs => (c.shift_days * 86400)::float8)
    FROM quelm_compat.server_clock c $$;

-- Freezes SYSDATE at ts; NULL returns to the running clock.
CREATE FUNCTION quelm_compat.set_sysdate(ts timestamp) RETURNS void
  LANGUAGE sql AS $$ UPDATE quelm_compat.server_clock SET frozen_at = ts $$;
-- Moves the clock by a number of days (fractions are hours); 0 resets.
CREATE FUNCTION quelm_compat.set_sysdate_offset(days numeric) RETURNS void
  LANGUAGE sql AS $$ UPDATE quelm_compat.server_clock SET shift_days = days $$;

-- ---- Session ------------------------------------------------------------------
-- USER: the login user, upper case (not the role taken by SET ROLE).
CREATE FUNCTION quelm_compat.ora_user() RETURNS varchar
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT upper(session_user::text)::varchar $$;

CREATE FUNCTION quelm_compat.sys_context(namespace text, parameter text) RETURNS varchar
  LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN upper(namespace) <> 'USERENV' THEN NULL
              ELSE CASE upper(parameter)
                WHEN 'SESSION_USER' THEN upper(session_user::text)
                WHEN 'CURRENT_USER' THEN upper(session_user::text)
                WHEN 'CURRENT_SCHEMA' THEN upper(session_user::text)
                WHEN 'OS_USER' THEN nullif(current_setting('quelm.os_user', true), '')
                WHEN 'HOST' THEN nullif(current_setting('quelm.client_host', true), '')
                WHEN 'TERMINAL' THEN nullif(current_setting('quelm.client_host', true), '')
                WHEN 'SERVER_HOST' THEN nullif(current_setting('quelm.server_host', true), '')
                WHEN 'DB_NAME' THEN upper(current_database()::text)
                WHEN 'INSTANCE_NAME' THEN upper(current_database()::text)
                WHEN 'IP_ADDRESS' THEN host(inet_client_addr())
                WHEN 'SESSIONID' THEN pg_backend_pid()::text
                WHEN 'SID' THEN pg_backend_pid()::text
                WHEN 'LANGUAGE' THEN 'BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8'
                WHEN 'NLS_DATE_FORMAT' THEN coalesce(nullif(current_setting('quelm.nls_date_format', true), ''), 'DD/MM/YYYY')
                ELSE NULL END
         END::varchar $$;

-- ROWNUM as a value: numbers the rows of the running statement in the order
-- they are produced (before grouping and sorting, as Oracle does).
CREATE FUNCTION quelm_compat.rownum() RETURNS numeric
  LANGUAGE plpgsql VOLATILE AS $$
DECLARE
  mark text := statement_timestamp()::text;
  cur text := current_setting('quelm.rownum', true);
  n bigint := 1;
BEGIN
  IF cur IS NOT NULL AND split_part(cur, '|', 1) = mark THEN
    n := split_part(cur, '|', 2)::bigint + 1;
  END IF;
  PERFORM set_config('quelm.rownum', pg_catalog.textcat(pg_catalog.textcat(mark, '|'), n::text), false);
  RETURN n;
END $$;

-- ---- Role passwords -------------------------------------------------------------
-- SET ROLE <role> IDENTIFIED BY <password>: the bridge calls check_role_password
-- (which sees the salted hashes, nobody else does) and then SET ROLE.
CREATE TABLE quelm_compat.role_password (
  role_name name PRIMARY KEY,
  salt      text NOT NULL,
  hash      text NOT NULL
);
REVOKE ALL ON quelm_compat.role_password FROM PUBLIC;

CREATE FUNCTION quelm_compat.store_role_password(r text, pw text) RETURNS void
  LANGUAGE sql AS $$
  INSERT INTO quelm_compat.role_password AS p (role_name, salt, hash)
  SELECT lower(r), s, encode(sha256(convert_to(pg_catalog.textcat(s, pw), 'UTF8')), 'hex')
    FROM (SELECT md5(random()::text || clock_timestamp()::text) AS s) x
  ON CONFLICT (role_name) DO UPDATE SET salt = excluded.salt, hash = excluded.hash $$;
REVOKE ALL ON FUNCTION quelm_compat.store_role_password(text, text) FROM PUBLIC;

CREATE FUNCTION quelm_compat.check_role_password(r text, pw text) RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
  p quelm_compat.role_password%ROWTYPE;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = lower(r))
     OR NOT pg_has_role(session_user, lower(r), 'MEMBER') THEN
    RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(r);
  END IF;
  SELECT * INTO p FROM quelm_compat.role_password WHERE role_name = lower(r);
  IF FOUND AND (pw IS NULL OR p.hash <> encode(sha256(convert_to(p.salt || pw, 'UTF8')), 'hex')) THEN
    RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(r);
  END IF;
END $$;

-- ---- Errors -----------------------------------------------------------------------
-- RAISE_APPLICATION_ERROR(-20001, 'text') -> ORA-20001: text
CREATE FUNCTION quelm_compat.raise_application_error(code numeric, message text) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'ORA-%: %', lpad(abs(code)::bigint::text, 5, '0'), message;
END $$;
CREATE FUNCTION quelm_compat.raise_application_error(code numeric, message text, keep boolean) RETURNS void
  LANGUAGE sql AS $$ SELECT quelm_compat.raise_application_error(code, message) $$;

-- ---- Concatenation: NULL is the empty string, numbers and dates as Oracle
-- writes them without a mask.
CREATE FUNCTION quelm_compat.num_text(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE WHEN t LIKE '-0,%' THEN pg_catalog.textcat('-', pg_catalog.substr(t, 3)) WHEN t LIKE '0,%' THEN pg_catalog.substr(t, 2) ELSE t END
    FROM (SELECT replace(trim_scale(n)::text, '.', ',') AS t) x $$;

CREATE FUNCTION quelm_compat.date_text(d timestamp) RETURNS text
  LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$
  SELECT pg_catalog.to_char(d, coalesce(nullif(current_setting('quelm.nls_date_format', true), ''), 'DD/MM/YYYY')) $$;

CREATE FUNCTION quelm_compat.cat(a text, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN a IS NULL AND b IS NULL THEN NULL ELSE pg_catalog.textcat(coalesce(a, ''), coalesce(b, '')) END $$;
CREATE FUNCTION quelm_compat.cat(a numeric, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(quelm_compat.num_text(a), b) $$;
CREATE FUNCTION quelm_compat.cat(a text, b numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a, quelm_compat.num_text(b)) $$;
CREATE FUNCTION quelm_compat.cat(a timestamp, b text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(quelm_compat.date_text(a), b) $$;
CREATE FUNCTION quelm_compat.cat(a text, b timestamp) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a, quelm_compat.date_text(b)) $$;
CREATE FUNCTION quelm_compat.cat_any(a anynonarray, b text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a::text, b) $$;
CREATE FUNCTION quelm_compat.cat_any(a text, b anynonarray) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a, b::text) $$;

CREATE OPERATOR quelm_compat.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = numeric, RIGHTARG = text, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = text, RIGHTARG = numeric, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = quelm_compat.cat_any);
CREATE OPERATOR quelm_compat.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = quelm_compat.cat_any);
-- integer and bigint operands would be ambiguous between numeric and anynonarray
CREATE FUNCTION quelm_compat.cat(a bigint, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a::text, b) $$;
CREATE FUNCTION quelm_compat.cat(a text, b bigint) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a, b::text) $$;
CREATE FUNCTION quelm_compat.cat(a integer, b text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a::text, b) $$;
CREATE FUNCTION quelm_compat.cat(a text, b integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.cat(a, b::text) $$;
CREATE OPERATOR quelm_compat.|| (LEFTARG = bigint, RIGHTARG = text, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = text, RIGHTARG = bigint, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = integer, RIGHTARG = text, FUNCTION = quelm_compat.cat);
CREATE OPERATOR quelm_compat.|| (LEFTARG = text, RIGHTARG = integer, FUNCTION = quelm_compat.cat);

-- ---- Date arithmetic: a number of days, and date - date in days ------------------
CREATE FUNCTION quelm_compat.date_plus_days(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT d + make_interval(secs => round(n * 86400)::float8) $$;
CREATE FUNCTION quelm_compat.days_plus_date(n numeric, d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT d + make_interval(secs => round(n * 86400)::float8) $$;
CREATE FUNCTION quelm_compat.date_minus_days(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT d - make_interval(secs => round(n * 86400)::float8) $$;
CREATE FUNCTION quelm_compat.date_minus_date(a timestamp, b timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT trim_scale(extract(epoch FROM (a OPERATOR(pg_catalog.-) b)) / 86400) $$;
CREATE OPERATOR quelm_compat.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = quelm_compat.date_plus_days);
CREATE OPERATOR quelm_compat.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = quelm_compat.days_plus_date);
CREATE OPERATOR quelm_compat.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = quelm_compat.date_minus_days);
CREATE OPERATOR quelm_compat.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = quelm_compat.date_minus_date);

-- Division of whole numbers is exact, as Oracle's NUMBER division: 1/24 is
-- not 0.
CREATE FUNCTION quelm_compat.div(a integer, b integer) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a::numeric / b::numeric $$;
CREATE FUNCTION quelm_compat.div(a bigint, b bigint) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a::numeric / b::numeric $$;
CREATE FUNCTION quelm_compat.div(a integer, b bigint) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a::numeric / b::numeric $$;
CREATE FUNCTION quelm_compat.div(a bigint, b integer) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a::numeric / b::numeric $$;
CREATE OPERATOR quelm_compat./ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = quelm_compat.div);
CREATE OPERATOR quelm_compat./ (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = quelm_compat.div);
CREATE OPERATOR quelm_compat./ (LEFTARG = integer, RIGHTARG = bigint, FUNCTION = quelm_compat.div);
CREATE OPERATOR quelm_compat./ (LEFTARG = bigint, RIGHTARG = integer, FUNCTION = quelm_compat.div);

-- ---- Conversions ---------------------------------------------------------------------
-- Number masks: '.' and ',' are themselves; D and G are the session's decimal
-- and group characters ("," and ".").
CREATE FUNCTION quelm_compat.to_char(n numeric, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN fmt ~* '[DG]' AND fmt !~ '[.,]'
              THEN translate(pg_catalog.to_char(n, fmt), '.,', ',.')
              ELSE pg_catalog.to_char(n, fmt) END $$;
-- Every number type takes the same mask: whole numbers (literals, COUNT(*),
-- integer columns and arithmetic) and floats go through the numeric one.
CREATE FUNCTION quelm_compat.to_char(n smallint, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.to_char(n::numeric, fmt) $$;
CREATE FUNCTION quelm_compat.to_char(n integer, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.to_char(n::numeric, fmt) $$;
CREATE FUNCTION quelm_compat.to_char(n bigint, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.to_char(n::numeric, fmt) $$;
CREATE FUNCTION quelm_compat.to_char(n real, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.to_char(n::numeric, fmt) $$;
CREATE FUNCTION quelm_compat.to_char(n double precision, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT quelm_compat.to_char(n::numeric, fmt) $$;
CREATE FUNCTION quelm_compat.to_char(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.num_text(n) $$;
CREATE FUNCTION quelm_compat.to_char(n integer) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT n::text $$;
CREATE FUNCTION quelm_compat.to_char(n bigint) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT n::text $$;
CREATE FUNCTION quelm_compat.to_char(n double precision) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.num_text(n::numeric) $$;
CREATE FUNCTION quelm_compat.to_char(s text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT s $$;
CREATE FUNCTION quelm_compat.to_char(d timestamp) RETURNS text
  LANGUAGE sql STABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.date_text(d) $$;
CREATE FUNCTION quelm_compat.to_char(d timestamp, fmt text) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.to_char(d, fmt), '') $$;

-- TO_DATE gives a date with its time (Oracle's DATE); separators are tolerant.
CREATE FUNCTION quelm_compat.to_date(s text, fmt text) RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_timestamp(nullif(s, ''), fmt)::timestamp(0) $$;
CREATE FUNCTION quelm_compat.to_date(s text) RETURNS timestamp
  LANGUAGE sql STABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN nullif(s, '') IS NULL THEN NULL
              WHEN s ~ '\d{1,2}:\d{2}' THEN pg_catalog.to_timestamp(s, 'DD/MM/YYYY HH24:MI:SS')::timestamp(0)
              ELSE pg_catalog.to_timestamp(s, 'DD/MM/YYYY')::timestamp(0) END $$;
CREATE FUNCTION quelm_compat.to_date(d timestamp, fmt text) RETURNS timestamp
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT d $$;
CREATE FUNCTION quelm_compat.to_date(d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT d $$;

-- TO_NUMBER of a text with the session's "," decimal (a "." is taken too).
CREATE FUNCTION quelm_compat.to_number(s text) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN nullif(trim(s), '') IS NULL THEN NULL
              WHEN s LIKE '%,%' THEN replace(replace(trim(s), '.', ''), ',', '.')::numeric
              ELSE trim(s)::numeric END $$;
CREATE FUNCTION quelm_compat.to_number(n numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT n $$;

-- A number met with a text: Oracle turns the text into a number for = and
-- <>, and the number into its text for LIKE.
CREATE FUNCTION quelm_compat.num_eq_text(a numeric, b text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a = quelm_compat.to_number(b) $$;
CREATE FUNCTION quelm_compat.text_eq_num(a text, b numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.to_number(a) = b $$;
CREATE FUNCTION quelm_compat.num_ne_text(a numeric, b text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT a <> quelm_compat.to_number(b) $$;
CREATE FUNCTION quelm_compat.text_ne_num(a text, b numeric) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.to_number(a) <> b $$;
CREATE FUNCTION quelm_compat.num_like(a numeric, b text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.num_text(a) LIKE b $$;
CREATE FUNCTION quelm_compat.num_not_like(a numeric, b text) RETURNS boolean
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.num_text(a) NOT LIKE b $$;
CREATE OPERATOR quelm_compat.= (LEFTARG = numeric, RIGHTARG = text, FUNCTION = quelm_compat.num_eq_text);
CREATE OPERATOR quelm_compat.= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = quelm_compat.text_eq_num);
CREATE OPERATOR quelm_compat.<> (LEFTARG = numeric, RIGHTARG = text, FUNCTION = quelm_compat.num_ne_text);
CREATE OPERATOR quelm_compat.<> (LEFTARG = text, RIGHTARG = numeric, FUNCTION = quelm_compat.text_ne_num);
CREATE OPERATOR quelm_compat.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = quelm_compat.num_like);
CREATE OPERATOR quelm_compat.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = quelm_compat.num_not_like);

-- ---- MOD, GREATEST, LEAST -------------------------------------------------------------
-- MOD(n, 0) is n.
CREATE FUNCTION quelm_compat.mod(a numeric, b numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END $$;
CREATE FUNCTION quelm_compat.mod(a bigint, b bigint) RETURNS bigint
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END $$;
CREATE FUNCTION quelm_compat.mod(a integer, b integer) RETURNS integer
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END $$;
CREATE FUNCTION quelm_compat.mod(a smallint, b smallint) RETURNS smallint
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END $$;

-- GREATEST / LEAST (the translator's names): NULL when any argument is NULL.
CREATE FUNCTION quelm_compat.ora_greatest(VARIADIC v anycompatiblearray) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT max(x) FROM unnest(v) x) END $$;
CREATE FUNCTION quelm_compat.ora_least(VARIADIC v anycompatiblearray) RETURNS anycompatible
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN array_position(v, NULL) IS NOT NULL THEN NULL ELSE (SELECT min(x) FROM unnest(v) x) END $$;

-- ---- TRUNC / ROUND of dates ----------------------------------------------------------
CREATE FUNCTION quelm_compat.ora_date_unit(fmt text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$
  SELECT CASE upper(fmt)
           WHEN 'DD' THEN 'day' WHEN 'DDD' THEN 'day' WHEN 'J' THEN 'day'
           WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month' WHEN 'RM' THEN 'month'
           WHEN 'YYYY' THEN 'year' WHEN 'YYY' THEN 'year' WHEN 'YY' THEN 'year' WHEN 'Y' THEN 'year'
           WHEN 'YEAR' THEN 'year' WHEN 'SYYYY' THEN 'year' WHEN 'RRRR' THEN 'year' WHEN 'RR' THEN 'year'
           WHEN 'Q' THEN 'quarter'
           WHEN 'HH' THEN 'hour' WHEN 'HH12' THEN 'hour' WHEN 'HH24' THEN 'hour'
           WHEN 'MI' THEN 'minute'
           WHEN 'IW' THEN 'week'
           ELSE NULL END $$;

CREATE FUNCTION quelm_compat.trunc(d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT date_trunc('day', d) $$;
CREATE FUNCTION quelm_compat.trunc(d timestamp, fmt text) RETURNS timestamp
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  u text := quelm_compat.ora_date_unit(fmt);
BEGIN
  IF d IS NULL OR fmt IS NULL THEN RETURN NULL; END IF;
  IF upper(fmt) IN ('D', 'DY', 'DAY') THEN
    RETURN date_trunc('day', d) - make_interval(days => extract(dow FROM d)::int);
  END IF;
  IF u IS NULL THEN RAISE EXCEPTION 'ORA-01898: too many precision specifiers'; END IF;
  RETURN date_trunc(u, d);
END $$;
CREATE FUNCTION quelm_compat.round(d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT date_trunc('day', d + interval '12 hours') $$;
CREATE FUNCTION quelm_compat.round(d timestamp, fmt text) RETURNS timestamp
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  u text := quelm_compat.ora_date_unit(fmt);
  lo timestamp;
  hi timestamp;
BEGIN
  IF d IS NULL OR fmt IS NULL THEN RETURN NULL; END IF;
  IF u IS NULL THEN RAISE EXCEPTION 'ORA-01898: too many precision specifiers'; END IF;
  IF u = 'day' THEN RETURN date_trunc('day', d + interval '12 hours'); END IF;
  IF u = 'hour' THEN RETURN date_trunc('hour', d + interval '30 minutes'); END IF;
  IF u = 'minute' THEN RETURN date_trunc('minute', d + interval '30 seconds'); END IF;
  IF u = 'month' THEN
    -- from the 16th on, the next month
    lo := date_trunc('month', d);
    RETURN CASE WHEN extract(day FROM d) >= 16 THEN lo + interval '1 month' ELSE lo END;
  END IF;
  IF u = 'year' THEN
    lo := date_trunc('year', d);
    RETURN CASE WHEN extract(month FROM d) >= 7 THEN lo + interval '1 year' ELSE lo END;
  END IF;
  lo := date_trunc(u, d);
  hi := lo + pg_catalog.textcat('1 ', u)::interval;
  RETURN CASE WHEN d OPERATOR(pg_catalog.-) lo >= hi OPERATOR(pg_catalog.-) d THEN hi ELSE lo END;
END $$;
-- Numbers: ROUND half away from zero as numeric does; a float becomes numeric.
CREATE FUNCTION quelm_compat.round(n double precision, places integer) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.round(n::numeric, places) $$;
CREATE FUNCTION quelm_compat.round(n numeric, places numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.round(n, places::int) $$;
CREATE FUNCTION quelm_compat.trunc(n numeric, places numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT pg_catalog.trunc(n, places::int) $$;

-- ---- Strings ---------------------------------------------------------------------------
-- SUBSTR: position 0 is 1, a negative position counts from the end, an empty
-- result is NULL; fractional positions and lengths are truncated.
CREATE FUNCTION quelm_compat.substr(s text, p numeric, l numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN s IS NULL OR p IS NULL OR l IS NULL OR trunc(l) < 1 THEN NULL
              WHEN trunc(p) >= 0 THEN nullif(pg_catalog.substr(s, greatest(trunc(p), 1)::int, trunc(l)::int), '')
              WHEN char_length(s) + trunc(p) < 0 THEN NULL
              ELSE nullif(pg_catalog.substr(s, (char_length(s) + trunc(p) + 1)::int, trunc(l)::int), '') END $$;
CREATE FUNCTION quelm_compat.substr(s text, p numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN s IS NULL OR p IS NULL THEN NULL
              WHEN trunc(p) >= 0 THEN nullif(pg_catalog.substr(s, greatest(trunc(p), 1)::int), '')
              WHEN char_length(s) + trunc(p) < 0 THEN NULL
              ELSE nullif(pg_catalog.substr(s, (char_length(s) + trunc(p) + 1)::int), '') END $$;
CREATE FUNCTION quelm_compat.substr(s text, p integer, l integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.substr(s, p::numeric, l::numeric) $$;
CREATE FUNCTION quelm_compat.substr(s text, p integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.substr(s, p::numeric) $$;
CREATE FUNCTION quelm_compat.substr(n numeric, p numeric, l numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.substr(quelm_compat.num_text(n), p, l) $$;
CREATE FUNCTION quelm_compat.substr(n numeric, p numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.substr(quelm_compat.num_text(n), p) $$;

-- INSTR(s, sub [, start [, occurrence]]): 1-based, 0 when absent; a negative
-- start searches backwards from that position counted from the end.
CREATE FUNCTION quelm_compat.instr(s text, sub text, start numeric, nth numeric) RETURNS numeric
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  st int := trunc(start)::int;
  n int := trunc(nth)::int;
  len int;
  sl int;
  i int;
  found int := 0;
BEGIN
  IF s IS NULL OR sub IS NULL OR start IS NULL OR nth IS NULL THEN RETURN NULL; END IF;
  IF n < 1 THEN RAISE EXCEPTION 'ORA-01428: argument ''%'' is out of range', n; END IF;
  IF st = 0 THEN RETURN 0; END IF;
  len := char_length(s);
  sl := char_length(sub);
  IF st > 0 THEN
    i := st;
    WHILE i <= len - sl + 1 LOOP
      IF pg_catalog.substr(s, i, sl) = sub THEN
        found := found + 1;
        IF found = n THEN RETURN i; END IF;
      END IF;
      i := i + 1;
    END LOOP;
  ELSE
    i := least(len + st + 1, len - sl + 1);
    WHILE i >= 1 LOOP
      IF pg_catalog.substr(s, i, sl) = sub THEN
        found := found + 1;
        IF found = n THEN RETURN i; END IF;
      END IF;
      i := i - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $$;
CREATE FUNCTION quelm_compat.instr(s text, sub text, start numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(s, sub, start, 1) $$;
CREATE FUNCTION quelm_compat.instr(s text, sub text) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT CASE WHEN s IS NULL OR sub IS NULL THEN NULL ELSE strpos(s, sub)::numeric END $$;
-- a number searched or searched for is its text
CREATE FUNCTION quelm_compat.instr(s numeric, sub numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(quelm_compat.num_text(s), quelm_compat.num_text(sub)) $$;
CREATE FUNCTION quelm_compat.instr(s numeric, sub text) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(quelm_compat.num_text(s), sub) $$;
CREATE FUNCTION quelm_compat.instr(s text, sub numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(s, quelm_compat.num_text(sub)) $$;
CREATE FUNCTION quelm_compat.instr(s numeric, sub numeric, start numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(quelm_compat.num_text(s), quelm_compat.num_text(sub), start, 1) $$;
CREATE FUNCTION quelm_compat.instr(s numeric, sub text, start numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(quelm_compat.num_text(s), sub, start, 1) $$;
CREATE FUNCTION quelm_compat.instr(s text, sub numeric, start numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.instr(s, quelm_compat.num_text(sub), start, 1) $$;

-- LPAD/RPAD: the width in characters (a longer text is cut), padding with
-- blanks by default; a number pads as its text.
CREATE FUNCTION quelm_compat.lpad(s text, w numeric, pad text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.lpad(s, trunc(w)::int, pad), '') $$;
CREATE FUNCTION quelm_compat.lpad(s text, w numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.lpad(s, trunc(w)::int), '') $$;
CREATE FUNCTION quelm_compat.rpad(s text, w numeric, pad text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rpad(s, trunc(w)::int, pad), '') $$;
CREATE FUNCTION quelm_compat.rpad(s text, w numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rpad(s, trunc(w)::int), '') $$;
CREATE FUNCTION quelm_compat.lpad(s text, w integer, pad text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.lpad(s, w, pad), '') $$;
CREATE FUNCTION quelm_compat.lpad(s text, w integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.lpad(s, w), '') $$;
CREATE FUNCTION quelm_compat.rpad(s text, w integer, pad text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rpad(s, w, pad), '') $$;
CREATE FUNCTION quelm_compat.rpad(s text, w integer) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rpad(s, w), '') $$;
CREATE FUNCTION quelm_compat.lpad(n numeric, w numeric, pad text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.lpad(quelm_compat.num_text(n), w, pad) $$;
CREATE FUNCTION quelm_compat.lpad(n numeric, w numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.lpad(quelm_compat.num_text(n), w) $$;
CREATE FUNCTION quelm_compat.rpad(n numeric, w numeric, pad text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.rpad(quelm_compat.num_text(n), w, pad) $$;
CREATE FUNCTION quelm_compat.rpad(n numeric, w numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.rpad(quelm_compat.num_text(n), w) $$;
-- a number as the padding is its text: LPAD(7, 3, 0) = '007'
CREATE FUNCTION quelm_compat.lpad(s text, w numeric, pad numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.lpad(s, w, quelm_compat.num_text(pad)) $$;
CREATE FUNCTION quelm_compat.lpad(n numeric, w numeric, pad numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.lpad(quelm_compat.num_text(n), w, quelm_compat.num_text(pad)) $$;
CREATE FUNCTION quelm_compat.rpad(s text, w numeric, pad numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.rpad(s, w, quelm_compat.num_text(pad)) $$;
CREATE FUNCTION quelm_compat.rpad(n numeric, w numeric, pad numeric) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.rpad(quelm_compat.num_text(n), w, quelm_compat.num_text(pad)) $$;

CREATE FUNCTION quelm_compat.length(s text) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(char_length(s), 0)::numeric $$;
CREATE FUNCTION quelm_compat.length(n numeric) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT char_length(quelm_compat.num_text(n))::numeric $$;

-- A text as its letters print (a letter and its combining accents as one
-- character, Unicode NFC; a combining diacritical mark no letter takes
-- dropped, and what it stood between composed); any other value as it is.
-- Inside a print the session cuts, counts and sorts texts by it. A text of
-- ASCII characters only is composed already, one without those marks needs
-- NFC alone.
CREATE FUNCTION quelm_compat.composed(s text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN octet_length(s) = char_length(s) THEN s
              WHEN s !~ '[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]' THEN normalize(s, NFC)
              ELSE normalize(regexp_replace(normalize(s, NFC),
                                            '[\u0300-\u036f\u1ab0-\u1aff\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f]', '', 'g'),
                             NFC) END $$;
CREATE FUNCTION quelm_compat.composed(v anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;

-- REPLACE: a NULL search text leaves the text, a NULL replacement removes.
CREATE FUNCTION quelm_compat.replace(s text, f text, r text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$
  SELECT CASE WHEN s IS NULL THEN NULL WHEN f IS NULL OR f = '' THEN s
              ELSE nullif(pg_catalog.replace(s, f, coalesce(r, '')), '') END $$;
CREATE FUNCTION quelm_compat.replace(s text, f text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT quelm_compat.replace(s, f, NULL) $$;

CREATE FUNCTION quelm_compat.trim(s text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.btrim(s), '') $$;
CREATE FUNCTION quelm_compat.ltrim(s text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.ltrim(s), '') $$;
CREATE FUNCTION quelm_compat.rtrim(s text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rtrim(s), '') $$;
CREATE FUNCTION quelm_compat.ltrim(s text, c text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.ltrim(s, c), '') $$;
CREATE FUNCTION quelm_compat.rtrim(s text, c text) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rtrim(s, c), '') $$;

-- UPPER/LOWER of numbers are their text.
CREATE FUNCTION quelm_compat.upper(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.num_text(n) $$;
CREATE FUNCTION quelm_compat.lower(n numeric) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT quelm_compat.num_text(n) $$;

-- DBMS_LOB.GETLENGTH: bytes of a BLOB, characters of a CLOB.
CREATE FUNCTION quelm_compat.dbms_lob__getlength(b bytea) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT octet_length(b)::numeric $$;
CREATE FUNCTION quelm_compat.dbms_lob__getlength(t text) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT char_length(t)::numeric $$;

-- DBMS_LOCK.REQUEST / DBMS_LOCK.RELEASE over the server's advisory locks
-- (exclusive mode only). REQUEST gives 0 when granted, 1 when not granted
-- within `timeout` seconds (NULL: the session's lock wait), 4 when the
-- session holds it already. With release_on_commit 0 the lock is the
-- session's until RELEASE or the session's end, however it ends (the server
-- drops it with the session); waiters are granted in the order they came.
CREATE FUNCTION quelm_compat.dbms_lock__request(id numeric, lockmode numeric DEFAULT 6, timeout numeric DEFAULT NULL,
                                                release_on_commit numeric DEFAULT 0) RETURNS numeric
  LANGUAGE plpgsql AS $$
DECLARE
  antes text := pg_catalog.current_setting('lock_timeout');
BEGIN
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_locks
              WHERE locktype = 'advisory' AND pid = pg_catalog.pg_backend_pid() AND granted AND objsubid = 1
                AND ((classid::bigint << 32) | objid::bigint) = id::bigint) THEN
    RETURN 4;
  END IF;
  IF timeout IS NOT NULL THEN
    PERFORM pg_catalog.set_config('lock_timeout', pg_catalog.format('%sms', GREATEST(1, pg_catalog.ceil(timeout * 1000))::bigint), true);
  END IF;
  BEGIN
    IF release_on_commit <> 0 THEN
      PERFORM pg_catalog.pg_advisory_xact_lock(id::bigint);
    ELSE
      PERFORM pg_catalog.pg_advisory_lock(id::bigint);
    END IF;
  EXCEPTION WHEN lock_not_available THEN
    PERFORM pg_catalog.set_config('lock_timeout', antes, true);
    RETURN 1;
  END;
  PERFORM pg_catalog.set_config('lock_timeout', antes, true);
  RETURN 0;
END $$;
CREATE FUNCTION quelm_compat.dbms_lock__release(id numeric) RETURNS numeric
  LANGUAGE sql AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_catalog.pg_locks
                            WHERE locktype = 'advisory' AND pid = pg_catalog.pg_backend_pid() AND granted
                              AND objsubid = 1 AND ((classid::bigint << 32) | objid::bigint) = id::bigint)
              THEN (SELECT 0 WHERE pg_catalog.pg_advisory_unlock(id::bigint))
              ELSE 4 END::numeric $$;

GRANT USAGE ON SCHEMA quelm_compat TO PUBLIC;
GRANT SELECT, UPDATE ON quelm_compat.dual TO PUBLIC;
GRANT SELECT, UPDATE ON quelm_compat.server_clock TO PUBLIC;

-- ---- Months (orafce) ---------------------------------------------------------------------
CREATE FUNCTION quelm_compat.add_months(d timestamp, n numeric) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT oracle.add_months(d::date, trunc(n)::int) + (d OPERATOR(pg_catalog.-) date_trunc('day', d)) $$;
CREATE FUNCTION quelm_compat.last_day(d timestamp) RETURNS timestamp
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT oracle.last_day(d::date) + (d OPERATOR(pg_catalog.-) date_trunc('day', d)) $$;
CREATE FUNCTION quelm_compat.months_between(a timestamp, b timestamp) RETURNS numeric
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT oracle.months_between(a::date, b::date) $$;
