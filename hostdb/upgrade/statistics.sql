-- The statistics of the library's tables, in the upgrade's transaction and
-- before the version is recorded, so that no database holds the version
-- without them: every table of the library when the upgrade changed
-- anything, else those a run that did not end left without them (a table
-- with rows and no statistics, or an index of it on an expression with
-- none).
DO $$
DECLARE
  t regclass;
  changed boolean := EXISTS (SELECT 1 FROM upgrade_log);
  filled boolean;
BEGIN
  FOR t IN SELECT c.oid FROM upgrade_want w JOIN pg_class c ON c.oid = to_regclass(w.ident)
            WHERE w.kind = 50 ORDER BY w.ident LOOP
    IF NOT changed THEN
      CONTINUE WHEN EXISTS (SELECT 1 FROM pg_statistic s WHERE s.starelid = t)
                AND NOT EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = t AND i.indexprs IS NOT NULL
                                   AND NOT EXISTS (SELECT 1 FROM pg_statistic s WHERE s.starelid = i.indexrelid));
      EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s)', t) INTO filled;
      CONTINUE WHEN NOT filled;
      INSERT INTO upgrade_log (what) VALUES ('refreshed the statistics of ' || t::text);
    END IF;
    EXECUTE format('ANALYZE %s', t);
  END LOOP;
END $$;
