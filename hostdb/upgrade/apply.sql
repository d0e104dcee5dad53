-- Brings the database kept to the schema of upgrade_want (the rows of
-- catalogue.sql in a database loaded from the current scripts), in the
-- transaction hostdb.sh upgrade opened; upgrade_seed holds the rows those
-- scripts put into each table. Every change is written to upgrade_log.
--
-- Each pass makes what is missing and changes what differs, in the order of
-- kind, each statement on its own (one that fails, for an object it needs
-- that comes later, is tried again in the next pass); passes run while one
-- makes something. Then:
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
-- - what the compatibility schema holds and the scripts no longer make
--   (functions, operators, views) is dropped; a default or NOT NULL the
--   scripts no longer give a column of theirs is dropped, and a statistics
--   target they no longer set on a table or index of theirs goes back to
--   the server's default; a privilege the scripts do not give is revoked
--   from what this upgrade made (a new function's EXECUTE for PUBLIC).
--   Everything else the database holds besides is left as it is.
CREATE TEMP TABLE upgrade_log (n serial, what text);
CREATE TEMP TABLE upgrade_made (kind integer, ident text);

CREATE FUNCTION pg_temp.upgrade_kind(kind integer) RETURNS text
  LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE kind WHEN 10 THEN 'schema' WHEN 20 THEN 'extension' WHEN 30 THEN 'sequence' WHEN 40 THEN 'function'
                   WHEN 45 THEN 'operator' WHEN 50 THEN 'table' WHEN 60 THEN 'column' WHEN 61 THEN 'default of'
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

-- What differs: the rows wanted that the database lacks or holds otherwise.
CREATE FUNCTION pg_temp.upgrade_differs() RETURNS TABLE (kind integer, ident text, present boolean, ddl text,
                                                         alter text, aside text[], dropping text, parent text)
  LANGUAGE sql AS $$
  SELECT w.kind, w.ident, h.ident IS NOT NULL, w.ddl, w.alter, h.aside, h.dropping, w.parent
    FROM upgrade_want w LEFT JOIN upgrade_catalogue h ON h.kind = w.kind AND h.ident = w.ident
   WHERE h.ident IS NULL OR h.def IS DISTINCT FROM w.def
   ORDER BY w.kind, w.sort $$;

-- What the database holds that the scripts no longer make and the upgrade drops.
CREATE FUNCTION pg_temp.upgrade_obsolete() RETURNS TABLE (kind integer, ident text, dropping text)
  LANGUAGE sql AS $$
  SELECT h.kind, h.ident, h.dropping
    FROM upgrade_catalogue h
   WHERE NOT EXISTS (SELECT 1 FROM upgrade_want w WHERE w.kind = h.kind AND w.ident = h.ident)
     AND ((h.kind IN (40, 45, 90) AND h.nsp = 'quelm_compat')
          OR (h.kind IN (61, 62) AND EXISTS (SELECT 1 FROM upgrade_want w WHERE w.kind = 60 AND w.ident = h.parent))
          OR (h.kind = 81 AND EXISTS (SELECT 1 FROM upgrade_want w WHERE w.kind IN (50, 80) AND w.ident = h.parent))
          OR (h.kind = 98 AND EXISTS (SELECT 1 FROM upgrade_made m WHERE m.kind || ':' || m.ident = h.parent)))
   ORDER BY h.kind DESC, h.ident $$;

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
        EXCEPTION WHEN OTHERS THEN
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
    EXECUTE format('REINDEX INDEX %s', s);
    INSERT INTO upgrade_log (what) VALUES ('built again index ' || s);
  END LOOP;

  FOR r IN SELECT * FROM pg_temp.upgrade_obsolete() LOOP
    BEGIN
      EXECUTE r.dropping;
      INSERT INTO upgrade_log (what) VALUES ('dropped ' || pg_temp.upgrade_kind(r.kind) || ' ' || r.ident);
    EXCEPTION WHEN OTHERS THEN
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
