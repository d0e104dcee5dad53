-- MIN and MAX as a print reads them: texts compared by the letters they print
-- (quelm_compat.composed), the value given one of the texts as stored (the
-- lowest stored form among those of the winning letters, so that the result
-- does not hang on the order the rows come in). Any other type compares as
-- the server's own MIN and MAX, with their transition functions.
--
-- The state of a text is its composed form and the stored text, so each row
-- is composed once.
CREATE FUNCTION quelm_compat.composed_min_step(s text[], v text) RETURNS text[]
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  c text;
BEGIN
  IF v IS NULL THEN RETURN s; END IF;
  c := quelm_compat.composed(v);
  IF s IS NULL OR c < s[1] OR (c = s[1] AND v < s[2]) THEN RETURN ARRAY[c, v]; END IF;
  RETURN s;
END $$;

CREATE FUNCTION quelm_compat.composed_max_step(s text[], v text) RETURNS text[]
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  c text;
BEGIN
  IF v IS NULL THEN RETURN s; END IF;
  c := quelm_compat.composed(v);
  IF s IS NULL OR c > s[1] OR (c = s[1] AND v < s[2]) THEN RETURN ARRAY[c, v]; END IF;
  RETURN s;
END $$;

CREATE FUNCTION quelm_compat.composed_stored(s text[]) RETURNS text
  LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS $$ SELECT s[2] $$;

CREATE AGGREGATE quelm_compat.composed_min(text) (
  SFUNC = quelm_compat.composed_min_step, STYPE = text[], FINALFUNC = quelm_compat.composed_stored);
CREATE AGGREGATE quelm_compat.composed_max(text) (
  SFUNC = quelm_compat.composed_max_step, STYPE = text[], FINALFUNC = quelm_compat.composed_stored);

CREATE AGGREGATE quelm_compat.composed_min(numeric) (SFUNC = numeric_smaller, STYPE = numeric, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(numeric) (SFUNC = numeric_larger, STYPE = numeric, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(int2) (SFUNC = int2smaller, STYPE = int2, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(int2) (SFUNC = int2larger, STYPE = int2, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(int4) (SFUNC = int4smaller, STYPE = int4, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(int4) (SFUNC = int4larger, STYPE = int4, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(int8) (SFUNC = int8smaller, STYPE = int8, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(int8) (SFUNC = int8larger, STYPE = int8, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(float4) (SFUNC = float4smaller, STYPE = float4, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(float4) (SFUNC = float4larger, STYPE = float4, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(float8) (SFUNC = float8smaller, STYPE = float8, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(float8) (SFUNC = float8larger, STYPE = float8, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(date) (SFUNC = date_smaller, STYPE = date, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(date) (SFUNC = date_larger, STYPE = date, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(timestamp) (SFUNC = timestamp_smaller, STYPE = timestamp, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(timestamp) (SFUNC = timestamp_larger, STYPE = timestamp, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(timestamptz) (SFUNC = timestamptz_smaller, STYPE = timestamptz, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(timestamptz) (SFUNC = timestamptz_larger, STYPE = timestamptz, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(interval) (SFUNC = interval_smaller, STYPE = interval, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(interval) (SFUNC = interval_larger, STYPE = interval, SORTOP = >);
CREATE AGGREGATE quelm_compat.composed_min(time) (SFUNC = time_smaller, STYPE = time, SORTOP = <);
CREATE AGGREGATE quelm_compat.composed_max(time) (SFUNC = time_larger, STYPE = time, SORTOP = >);
