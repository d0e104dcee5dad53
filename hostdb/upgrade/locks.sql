-- The upgrade's locks (hostdb.sh upgrade): each waited for no longer than
-- the transaction's lock_timeout; one not granted in that time fails the
-- upgrade, naming the sessions that hold it and since when.

-- A session as the upgrade tells it.
CREATE FUNCTION pg_temp.upgrade_session(p integer) RETURNS text
  LANGUAGE sql STABLE AS $$
  SELECT format('session %s (user %s, %s, %s since %s, its transaction begun %s)', a.pid, a.usename,
                coalesce(nullif(a.application_name, ''), 'no application name'), a.state,
                to_char(a.state_change, 'YYYY-MM-DD HH24:MI:SS'),
                coalesce(to_char(a.xact_start, 'YYYY-MM-DD HH24:MI:SS'), 'never'))
    FROM pg_stat_activity a WHERE a.pid = p $$;

CREATE FUNCTION pg_temp.upgrade_lock_failure(what text, holders text) RETURNS void
  LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION 'waited % for a lock on %, held by %', current_setting('lock_timeout'), what,
    coalesce(holders, 'another session') USING ERRCODE = 'lock_not_available';
END $$;

-- A table (or view) in `mode`.
CREATE FUNCTION pg_temp.upgrade_lock(tbl regclass, mode text DEFAULT 'ACCESS EXCLUSIVE') RETURNS void
  LANGUAGE plpgsql AS $$
DECLARE
  holders text;
BEGIN
  EXECUTE format('LOCK TABLE %s IN %s MODE', tbl, mode);
EXCEPTION WHEN lock_not_available THEN
  SELECT string_agg(DISTINCT pg_temp.upgrade_session(l.pid), '; ') INTO holders
    FROM pg_locks l WHERE l.granted AND l.relation = tbl AND l.pid <> pg_backend_pid();
  PERFORM pg_temp.upgrade_lock_failure(tbl::text, holders);
END $$;

-- One upgrade of the database at a time.
CREATE FUNCTION pg_temp.upgrade_advisory_lock() RETURNS void
  LANGUAGE plpgsql AS $$
DECLARE
  holders text;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('quelm schema upgrade'));
EXCEPTION WHEN lock_not_available THEN
  SELECT string_agg(DISTINCT pg_temp.upgrade_session(l.pid), '; ') INTO holders
    FROM pg_locks l WHERE l.granted AND l.locktype = 'advisory' AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database())
     AND l.objid = hashtext('quelm schema upgrade')::oid AND l.pid <> pg_backend_pid();
  PERFORM pg_temp.upgrade_lock_failure('the upgrade of this database (another upgrade runs)', holders);
END $$;
