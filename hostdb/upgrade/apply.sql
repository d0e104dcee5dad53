-- Brings the database kept to the schema of upgrade_want (the rows of
-- catalogue.sql in a database loaded from the current scripts), in the
-- transaction hostdb.sh upgrade opened; upgrade_seed holds the rows those
-- scripts put into each table, upgrade_base the digests of the rows the
-- releases of the version the database records made. Every change is
-- written to upgrade_log, what the plant changed and is kept to upgrade_kept.
--
-- First the target (upgrade_target), row by row, from what the release that
-- made the database made (of the releases of its version, the one whose rows
-- it holds most of; with none shipped, the current scripts' own), what the
-- database holds and what the scripts make now:
-- - held as that release made it: what the scripts make now (changed,
--   dropped or left as it is);
-- - changed by the plant (or its own: a default, a NOT NULL, a grant, a cost
--   or a statistics target on the library's objects, a function, operator or
--   view in quelm_compat; a default, NOT NULL, grant, cost or target the
--   release made and the plant removed stays removed): kept, and told, where
--   the scripts make it as that release did, or it is an attribute (a
--   default, NOT NULL, grant, cost or target), or a column whose type holds
--   every value of the one the scripts make (a varchar widened);
-- - changed by the plant where the scripts change it too otherwise: the
--   upgrade refuses, naming each, and changes nothing;
-- - the plant's own objects are kept as they are; a table, column, schema or
--   sequence the scripts no longer make is kept (a data step drops it).
--
-- Then each pass makes what is missing and changes what differs from the
-- target, in the order of kind, each statement on its own (one that fails,
-- for an object it needs that comes later, is tried again in the next pass;
-- a lock not granted fails the upgrade at once); passes run while one makes
-- something. Then:
-- - a table this upgrade made gets the rows the scripts put into it, before
--   the foreign keys are checked, and a sequence it made the value they
--   left it at;
-- - a function, operator or view that cannot be changed in place is set
--   aside (schema quelm_upgrade_aside) and made again: what used it then
--   names the one set aside, differs, and is made again on the new one;
--   what is set aside is dropped at the end, and the upgrade fails when
--   anything still uses it (nothing is dropped that the scripts do not
--   make again);
-- - an index on a function of a schema whose functions changed is built
--   again (its values may be the old function's);
-- - what the database holds and the target does not is dropped: what the
--   release made, the database holds as it made it and the scripts no
--   longer make, and a privilege the server gave what this upgrade made (a
--   new function's EXECUTE for PUBLIC).
CREATE TEMP TABLE upgrade_log (n serial, what text);
CREATE TEMP TABLE upgrade_kept (n serial, what text);
CREATE TEMP TABLE upgrade_made (kind integer, ident text);
CREATE TEMP TABLE upgrade_held AS SELECT * FROM upgrade_catalogue;

CREATE FUNCTION pg_temp.upgrade_kind(kind integer) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE kind WHEN 10 THEN 'schema' WHEN 20 THEN 'extension' WHEN 30 THEN 'sequence' WHEN 40 THEN 'function'
                   WHEN 41 THEN 'cost of' WHEN 45 THEN 'operator' WHEN 50 THEN 'table' WHEN 60 THEN 'column' WHEN 61 THEN 'default of'
                   WHEN 62 THEN 'NOT NULL of' WHEN 70 THEN 'constraint' WHEN 75 THEN 'check' WHEN 80 THEN 'index'
                   WHEN 81 THEN 'statistics of'
                   WHEN 85 THEN 'foreign key' WHEN 90 THEN 'view' WHEN 95 THEN 'trigger'
                   WHEN 96 THEN 'owner of sequence' WHEN 98 THEN 'grant' ELSE kind::text END $$;

-- A change that failed, as the upgrade tells it: what, the server's
-- message and its detail.
CREATE FUNCTION pg_temp.upgrade_failure(what text, kind integer, ident text, message text, detail text)
  RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT concat_ws(' ', what, pg_temp.upgrade_kind(kind), ident) || ': ' || message ||
         coalesce(' (' || nullif(detail, '') || ')', '') $$;

-- Whether a column of type `held` holds every value of one of type `wanted`
-- (a plant's widened column stays as it is).
CREATE FUNCTION pg_temp.upgrade_covers(held text, wanted text) RETURNS boolean
  LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  h text[] := regexp_match(held, '^numeric\((\d+),(\d+)\)$');
  w text[] := regexp_match(wanted, '^numeric\((\d+),(\d+)\)$');
BEGIN
  IF held = wanted OR (held IN ('text', 'character varying') AND wanted ~ '^character varying(\(\d+\))?$')
     OR (held = 'numeric' AND wanted ~ '^numeric(\(\d+,\d+\))?$') THEN
    RETURN true;
  ELSIF held ~ '^character varying\(\d+\)$' AND wanted ~ '^character varying\(\d+\)$' THEN
    RETURN substring(held FROM '\d+')::integer >= substring(wanted FROM '\d+')::integer;
  ELSIF h IS NOT NULL AND w IS NOT NULL THEN
    RETURN h[1]::integer - h[2]::integer >= w[1]::integer - w[2]::integer AND h[2]::integer >= w[2]::integer;
  END IF;
  RETURN false;
END $$;

-- The release that made the database: of those of its version, the one
-- whose rows it holds most of (the newest of equals); none shipped: the
-- current scripts.
CREATE TEMP TABLE upgrade_basis (kind integer, ident text, digest text);
INSERT INTO upgrade_basis
SELECT b.kind, b.ident, b.digest FROM upgrade_base b
 WHERE b.release = (SELECT b.release FROM upgrade_base b
                      LEFT JOIN upgrade_held h ON h.kind = b.kind AND h.ident = b.ident AND left(md5(h.def), 16) = b.digest
                     GROUP BY b.release ORDER BY 2 * count(h.ident) - count(*) DESC, max(b.release) DESC LIMIT 1);
INSERT INTO upgrade_basis SELECT w.kind, w.ident, left(md5(w.def), 16) FROM upgrade_want w
 WHERE NOT EXISTS (SELECT 1 FROM upgrade_base);

-- Each row: wanted (w), held (h), made by the release (b), and what the
-- upgrade makes of it: 'want', 'held', 'none' (dropped or left out) or
-- 'conflict'; told: what the plant changed, kept.
CREATE TEMP TABLE upgrade_plan AS
WITH j AS (
  SELECT coalesce(w.kind, h.kind, b.kind) AS kind, coalesce(w.ident, h.ident, b.ident) AS ident,
         w.ident IS NOT NULL AS w, h.ident IS NOT NULL AS h, b.ident IS NOT NULL AS b,
         w.def AS wdef, h.def AS hdef, coalesce(w.nsp, h.nsp) AS nsp, coalesce(h.obj, w.obj) AS obj,
         left(md5(h.def), 16) IS NOT DISTINCT FROM b.digest AS hb, left(md5(w.def), 16) IS NOT DISTINCT FROM b.digest AS wb
    FROM upgrade_want w
    FULL JOIN upgrade_held h ON h.kind = w.kind AND h.ident = w.ident
    FULL JOIN upgrade_basis b ON b.kind = coalesce(w.kind, h.kind) AND b.ident = coalesce(w.ident, h.ident)
), d AS (
  SELECT j.*, j.kind IN (41, 61, 62, 81, 98) AS attr,
         -- the row belongs to an object the library makes
         (j.obj IN (SELECT x.ident FROM upgrade_basis x WHERE x.kind IN (30, 40, 50, 90))
          OR j.obj IN (SELECT x.ident FROM upgrade_want x WHERE x.kind IN (30, 40, 50, 90))) AS library
    FROM j
)
SELECT d.kind, d.ident, d.hdef, d.wdef,
       CASE WHEN d.w AND d.h THEN
              CASE WHEN d.hdef = d.wdef THEN 'held'
                   WHEN d.b AND d.hb THEN 'want'
                   WHEN (d.b AND d.wb) OR d.attr OR (d.kind = 60 AND pg_temp.upgrade_covers(d.hdef, d.wdef)) THEN 'held'
                   ELSE 'conflict' END
            WHEN d.w THEN CASE WHEN d.b AND d.attr THEN 'none' ELSE 'want' END
            WHEN d.h THEN CASE WHEN d.b AND d.hb AND d.kind NOT IN (10, 20, 30, 50, 60) THEN 'none' ELSE 'held' END
            ELSE 'none' END AS source,
       CASE WHEN d.w AND d.h THEN d.hdef <> d.wdef AND NOT (d.b AND d.hb)
            WHEN d.w THEN d.b AND d.attr
            WHEN d.h THEN (d.b AND NOT d.hb)
                          OR (NOT d.b AND ((d.attr AND d.library) OR (d.kind IN (40, 45, 90) AND d.nsp = 'quelm_compat')))
            ELSE false END AS told
  FROM d;

DO $$
DECLARE
  conflicts text;
BEGIN
  SELECT string_agg(format('%s %s (the plant''s: %s; this release''s: %s)', pg_temp.upgrade_kind(p.kind), p.ident,
                           CASE WHEN length(p.hdef) <= 60 THEN p.hdef ELSE 'changed' END,
                           CASE WHEN length(p.wdef) <= 60 THEN p.wdef ELSE 'changed' END), '; ' ORDER BY p.kind, p.ident)
    INTO conflicts FROM upgrade_plan p WHERE p.source = 'conflict';
  IF conflicts IS NOT NULL THEN
    RAISE EXCEPTION 'the plant changed what this release changes otherwise, and the release cannot work with the plant''s: %',
      conflicts;
  END IF;
END $$;

INSERT INTO upgrade_kept (what)
SELECT CASE WHEN p.source = 'none' THEN 'without ' ELSE '' END || pg_temp.upgrade_kind(p.kind) || ' ' || p.ident ||
       CASE WHEN p.source = 'held' AND p.kind IN (41, 60, 61, 81) THEN ' (' || p.hdef || ')' ELSE '' END
  FROM upgrade_plan p WHERE p.told ORDER BY p.kind, p.ident;

CREATE TEMP TABLE upgrade_target AS
SELECT w.* FROM upgrade_want w JOIN upgrade_plan p ON p.kind = w.kind AND p.ident = w.ident WHERE p.source = 'want'
UNION ALL
SELECT h.* FROM upgrade_held h JOIN upgrade_plan p ON p.kind = h.kind AND p.ident = h.ident WHERE p.source = 'held';

-- What differs: the rows of the target that the database lacks or holds otherwise.
CREATE FUNCTION pg_temp.upgrade_differs() RETURNS TABLE (kind integer, ident text, present boolean, ddl text,
                                                         alter text, aside text[], dropping text, parent text)
  LANGUAGE sql AS $$
  SELECT w.kind, w.ident, h.ident IS NOT NULL, w.ddl, w.alter, h.aside, h.dropping, w.parent
    FROM upgrade_target w LEFT JOIN upgrade_catalogue h ON h.kind = w.kind AND h.ident = w.ident
   WHERE h.ident IS NULL OR h.def IS DISTINCT FROM w.def
   ORDER BY w.kind, w.sort $$;

-- What the database holds and the target does not: the upgrade drops it.
CREATE FUNCTION pg_temp.upgrade_obsolete() RETURNS TABLE (kind integer, ident text, dropping text)
  LANGUAGE sql AS $$
  SELECT h.kind, h.ident, h.dropping
    FROM upgrade_catalogue h
   WHERE NOT EXISTS (SELECT 1 FROM upgrade_target w WHERE w.kind = h.kind AND w.ident = h.ident)
     AND h.dropping IS NOT NULL
   ORDER BY h.kind DESC, h.ident $$;

-- The tables and views the changes lock, taken first, each within the lock
-- timeout (a users' session that holds one is named).
SELECT pg_temp.upgrade_lock(x.rel, x.mode)
  FROM (SELECT DISTINCT ON (rel) rel, mode FROM (
          SELECT to_regclass(CASE WHEN t.kind >= 50 AND t.kind <> 98 THEN t.obj END) AS rel, 'ACCESS EXCLUSIVE' AS mode, 1 AS o
            FROM upgrade_target t JOIN pg_temp.upgrade_differs() d ON d.kind = t.kind AND d.ident = t.ident
           WHERE t.kind >= 50 AND t.kind <> 98
          UNION ALL
          SELECT to_regclass(CASE WHEN o.kind >= 50 AND o.kind <> 98 THEN h.obj END), 'ACCESS EXCLUSIVE', 1 FROM pg_temp.upgrade_obsolete() o
            JOIN upgrade_held h ON h.kind = o.kind AND h.ident = o.ident WHERE o.kind >= 50 AND o.kind <> 98
          UNION ALL
          SELECT to_regclass(CASE WHEN t.kind = 85 THEN (regexp_match(t.def, 'REFERENCES ([^(]+)\('))[1] END), 'SHARE ROW EXCLUSIVE', 2
            FROM upgrade_target t JOIN pg_temp.upgrade_differs() d ON d.kind = t.kind AND d.ident = t.ident
           WHERE t.kind = 85) r
         WHERE rel IS NOT NULL AND (SELECT relkind FROM pg_class WHERE oid = rel) IN ('r', 'p', 'v')
         ORDER BY rel, o) x
 ORDER BY x.rel::text;

-- Raises when the database still differs from the schema wanted; `why`:
-- what failed on the way.
CREATE FUNCTION pg_temp.upgrade_check(why text DEFAULT NULL) RETURNS void
  LANGUAGE plpgsql AS $$
DECLARE
  left_over text;
BEGIN
  SELECT string_agg(pg_temp.upgrade_kind(d.kind) || ' ' || d.ident, ', ') INTO left_over
    FROM (SELECT kind, ident FROM pg_temp.upgrade_differs()
          UNION ALL SELECT kind, ident FROM pg_temp.upgrade_obsolete()) d;
  IF left_over IS NOT NULL THEN
    RAISE EXCEPTION 'the database could not be brought to the current schema'
      USING DETAIL = coalesce(why, ''), HINT = 'still different: ' || left_over;
  END IF;
END $$;

DO $upgrade$
DECLARE
  r record;
  s text;
  pass integer;
  part integer;
  made boolean;
  failures text[];
  replaced text[] := '{}';  -- the schemas whose functions changed
  detail text;
BEGIN
  FOR pass IN 1..10 LOOP
    made := false;
    failures := '{}';
    -- The foreign keys and what comes after them, once the tables made so
    -- far hold the rows the scripts put into them.
    FOR part IN 1..2 LOOP
      IF part = 2 THEN
        FOR r IN SELECT m.kind, m.ident, d.rows FROM upgrade_made m JOIN upgrade_seed d ON d.tbl = m.ident
                  WHERE m.kind IN (30, 50)
                    AND NOT EXISTS (SELECT 1 FROM upgrade_log l WHERE l.what = 'rows of ' || m.ident) LOOP
          IF r.kind = 30 THEN
            -- a new sequence goes on from where the scripts' rows left it
            PERFORM setval(r.ident::regclass, (r.rows -> 0 ->> 'last_value')::bigint);
          ELSE
            EXECUTE format('INSERT INTO %s SELECT * FROM json_populate_recordset(NULL::%s, $1)', r.ident, r.ident)
              USING r.rows;
          END IF;
          INSERT INTO upgrade_log (what) VALUES ('rows of ' || r.ident);
        END LOOP;
      END IF;
      FOR r IN SELECT * FROM pg_temp.upgrade_differs() d WHERE (d.kind < 85) = (part = 1) LOOP
        -- A column added in this pass came with its default and NOT NULL.
        CONTINUE WHEN r.kind IN (61, 62) AND EXISTS (SELECT 1 FROM upgrade_made m WHERE m.kind = 60 AND m.ident = r.parent);
        BEGIN
          IF NOT r.present THEN
            EXECUTE r.ddl;
            INSERT INTO upgrade_made VALUES (r.kind, r.ident);
            INSERT INTO upgrade_log (what) VALUES ('added ' || pg_temp.upgrade_kind(r.kind) || ' ' || r.ident);
          ELSE
            BEGIN
              IF r.alter IS NULL THEN
                RAISE EXCEPTION 'not changed in place' USING ERRCODE = 'feature_not_supported';
              END IF;
              EXECUTE r.alter;
              INSERT INTO upgrade_log (what) VALUES ('changed ' || pg_temp.upgrade_kind(r.kind) || ' ' || r.ident);
            EXCEPTION WHEN OTHERS THEN
              IF r.aside IS NOT NULL THEN
                CREATE SCHEMA IF NOT EXISTS quelm_upgrade_aside;
                FOREACH s IN ARRAY r.aside LOOP
                  EXECUTE s;
                END LOOP;
              ELSIF r.kind IN (61, 62, 70, 75, 80, 85, 95, 96) THEN
                -- what holds no rows of its own is dropped and made again
                EXECUTE r.dropping;
              ELSE
                RAISE;
              END IF;
              EXECUTE r.ddl;
              INSERT INTO upgrade_made VALUES (r.kind, r.ident);
              INSERT INTO upgrade_log (what) VALUES ('made again ' || pg_temp.upgrade_kind(r.kind) || ' ' || r.ident);
            END;
            IF r.kind = 40 THEN
              replaced := replaced || split_part(r.ident, '.', 1);
            END IF;
          END IF;
          made := true;
        EXCEPTION
          WHEN lock_not_available THEN
            RAISE;
          WHEN OTHERS THEN
            GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
            failures := failures || pg_temp.upgrade_failure(NULL, r.kind, r.ident, SQLERRM, detail);
        END;
      END LOOP;
    END LOOP;
    EXIT WHEN NOT made;
  END LOOP;

  -- An index whose expression or condition calls a function (or an
  -- operator's) of a schema whose functions changed holds the old
  -- function's values: built again, unless this upgrade made it.
  FOR s IN SELECT DISTINCT i.indexrelid::regclass::text
             FROM pg_index i
             JOIN pg_depend d ON d.classid = 'pg_class'::regclass AND d.objid = i.indexrelid
             LEFT JOIN pg_operator o ON d.refclassid = 'pg_operator'::regclass AND o.oid = d.refobjid
             JOIN pg_proc p ON p.oid = CASE WHEN d.refclassid = 'pg_proc'::regclass THEN d.refobjid ELSE o.oprcode END
            WHERE p.pronamespace::regnamespace::text = ANY (replaced)
              AND NOT EXISTS (SELECT 1 FROM upgrade_made m WHERE m.kind = 80 AND m.ident = i.indexrelid::regclass::text)
  LOOP
    PERFORM pg_temp.upgrade_lock((SELECT i.indrelid::regclass FROM pg_index i WHERE i.indexrelid = s::regclass), 'SHARE');
    EXECUTE format('REINDEX INDEX %s', s);
    INSERT INTO upgrade_log (what) VALUES ('built again index ' || s);
  END LOOP;

  FOR r IN SELECT * FROM pg_temp.upgrade_obsolete() LOOP
    BEGIN
      EXECUTE r.dropping;
      INSERT INTO upgrade_log (what) VALUES ('dropped ' || pg_temp.upgrade_kind(r.kind) || ' ' || r.ident);
    EXCEPTION
      WHEN lock_not_available THEN
        RAISE;
      WHEN OTHERS THEN
        GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
        failures := failures || pg_temp.upgrade_failure('dropping', r.kind, r.ident, SQLERRM, detail);
    END;
  END LOOP;

  -- What was set aside goes: views first, then operators, then functions.
  IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'quelm_upgrade_aside') THEN
    BEGIN
      FOR s IN SELECT format('DROP VIEW %s', c.oid::regclass) FROM pg_class c
                WHERE c.relnamespace = 'quelm_upgrade_aside'::regnamespace AND c.relkind = 'v'
               UNION ALL
               SELECT format('DROP OPERATOR %s', o.oid::regoperator) FROM pg_operator o
                WHERE o.oprnamespace = 'quelm_upgrade_aside'::regnamespace
               UNION ALL
               SELECT format('DROP ROUTINE %s', p.oid::regprocedure) FROM pg_proc p
                WHERE p.pronamespace = 'quelm_upgrade_aside'::regnamespace LOOP
        EXECUTE s;
      END LOOP;
      DROP SCHEMA quelm_upgrade_aside;
    EXCEPTION WHEN OTHERS THEN
      GET STACKED DIAGNOSTICS detail = PG_EXCEPTION_DETAIL;
      RAISE EXCEPTION 'what the current scripts replace is still used by objects they do not make: %', SQLERRM
        USING DETAIL = detail;
    END;
  END IF;

  PERFORM pg_temp.upgrade_check(array_to_string(failures, E'\n'));
END $upgrade$;
