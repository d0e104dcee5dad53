-- MIN and MAX as a print reads them, made of the server's own aggregates:
--   quelm_compat.composed_stored(max(quelm_compat.composed_pair(composed(x), x)) FILTER (WHERE x IS NOT NULL))
-- A text's pair is the array of its composed form and the text as stored:
-- arrays compare element by element, so texts compare by the letters they
-- print and, among those of the same letters, by the stored bytes; the
-- value given is the stored text of the winning pair, the same whatever
-- the order the rows come in. Any other type is its value, compared by the
-- server's own MIN and MAX. All four are inlined by the planner (no call
-- per row); the FILTER leaves NULLs out, as MIN and MAX do.
CREATE FUNCTION quelm_compat.composed_pair(c text, v text) RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT ARRAY[c, v] $$;
CREATE FUNCTION quelm_compat.composed_pair(c anyelement, v anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;

CREATE FUNCTION quelm_compat.composed_stored(s text[]) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT s[2] $$;
CREATE FUNCTION quelm_compat.composed_stored(v anyelement) RETURNS anyelement
  LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT v $$;
