#!/usr/bin/env bash
# Private PostgreSQL clusters for the host database stand-in.
#
#   hostdb.sh init DIR [--test]     create a cluster in DIR (socket in DIR, no TCP)
#   hostdb.sh start DIR | stop DIR | status DIR
#   hostdb.sh createdb DIR NAME     create a database owned by the application user
#   hostdb.sh load DIR NAME         load the compatibility schema and hostdb/schema/*.sql
#   hostdb.sh upgrade DIR NAME      bring NAME, made by an earlier release, to the current
#                                   schema in place, keeping its rows (again: no change)
#   hostdb.sh release DIR VERSION COMMIT
#                                   add what the scripts of COMMIT (of schema VERSION) make
#                                   to upgrade/releases.tsv, which the upgrade compares with
#   hostdb.sh psql DIR [NAME]       an interactive psql as the cluster's superuser
#   hostdb.sh sql DIR NAME FILE     run a SQL file as the superuser, in one transaction
#   hostdb.sh analyze DIR NAME      refresh the statistics of every table of NAME
#   hostdb.sh query DIR NAME SQL    print the value of a one-value query (superuser)
#   hostdb.sh test-setup DIR        one cluster for a test run: init --test, start, a
#                                   template database "quelm_template" with the schema
#                                   and a read-only clone "quelm_shared"
#   hostdb.sh test-cleanup DIR      stop the cluster and remove DIR
#   hostdb.sh demo DIR              persistent cluster with database "quelm" (created and
#                                   loaded the first time, upgraded afterwards), left running
#
# Layout of DIR: pgdata/ (the cluster), .s.PGSQL.5432 (the socket), server.log,
# and secrets/ (mode 0700): app_password (login password of the application
# user "quelm") and role_password (the password of SET ROLE QUELM_USER). Both
# are generated when the cluster is made unless QUELM_APP_PASSWORD and
# QUELM_ROLE_PASSWORD are set. When run as root, the server runs as the OS user
# "postgres", which must be able to reach DIR.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
PGBIN="${QUELM_PGBIN:-/usr/lib/postgresql/15/bin}"
PORT=5432
APP_USER=quelm

die() { printf 'hostdb: %s\n' "$*" >&2; exit 1; }
log() { printf 'hostdb: %s\n' "$*" >&2; }

abspath() { mkdir -p "$1" && (cd "$1" && pwd -P); }
# A cluster's folder that must be there already (nothing is made).
cluster_dir() { [ -d "$1/pgdata" ] || die "no cluster in $1"; (cd "$1" && pwd -P); }

# The OS user that owns and runs the cluster.
server_user() { if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi; }

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# psql as the cluster's superuser (peer authentication over the socket).
# The server's notices are not shown (the schema's steps are idempotent: a
# column or an index that is there already is a NOTICE of it, skipped);
# warnings and errors are.
super_psql() {
  local dir="$1" db="$2"; shift 2
  PGOPTIONS="${PGOPTIONS:+$PGOPTIONS }-c client_min_messages=warning" \
    as_server "$PGBIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$PORT" -U "$(server_user)" -d "$db" "$@"
}

# A psql "\set" line for a value that must not reach a command line.
psql_set() {
  local v="$2" q="'"
  v="${v//\\/\\\\}"
  v="${v//$q/$q$q}"
  printf '\\set %s %s%s%s\n' "$1" "$q" "$v" "$q"
}

random_secret() { head -c 18 /dev/urandom | base64 | tr -d '/+=' ; }

# Settings for many short queries on a small server, kept in a file of
# their own that postgresql.conf includes (clusters made before it get it at
# their next start). JIT compiles a query's expressions to machine code: it
# pays off on long analytic scans only and costs a list query most of its
# time; parallel workers likewise. The collapse limits stay at the server's
# 8: the biggest statements (a client's row with its twenty descriptions, an
# invoice header of fourteen tables) are a chain of key lookups that plans
# as well either way, and at 16 the planner spent a quarter of a second
# searching every join order of them. PL/pgSQL is loaded by the server at its
# start instead of by each new session at its first function call: every
# session of the host calls one (the session start does), and each program
# run is a new session.
tuning() {
  cat <<'EOF2'
# written by hostdb.sh: the cluster's settings for many short queries
jit = off
shared_preload_libraries = 'plpgsql'
join_collapse_limit = 8
from_collapse_limit = 8
max_parallel_workers_per_gather = 0
shared_buffers = 64MB
effective_cache_size = 512MB
work_mem = 8MB
maintenance_work_mem = 64MB
random_page_cost = 1.1
effective_io_concurrency = 100
EOF2
}

write_tuning() {
  local data="$1/pgdata" want
  want="$(tuning)"
  if [ "$(as_server cat "$data/quelm_tuning.conf" 2>/dev/null || true)" != "$want" ]; then
    printf '%s\n' "$want" | as_server sh -c "cat > '$data/quelm_tuning.conf'"
  fi
  as_server grep -q "^include_if_exists = 'quelm_tuning.conf'" "$data/postgresql.conf" \
    || echo "include_if_exists = 'quelm_tuning.conf'" | as_server sh -c "cat >> '$data/postgresql.conf'"
}

running() { [ -f "$1/pgdata/postmaster.pid" ] && as_server "$PGBIN/pg_ctl" -D "$1/pgdata" status >/dev/null 2>&1; }

cmd_init() {
  local dir test=0
  dir="$(abspath "$1")"; shift
  [ "${1:-}" = "--test" ] && test=1
  [ -e "$dir/pgdata" ] && die "$dir already holds a cluster"
  local su; su="$(server_user)"
  if [ "$(id -u)" -eq 0 ] && ! runuser -u postgres -- test -x "$dir"; then
    # The postgres user cannot reach DIR (a checkout under /root, say): the
    # cluster lives in a folder of its own under /tmp and DIR links to it.
    [ -z "$(ls -A "$dir")" ] || die "the postgres user cannot reach $dir, which is not empty"
    local real; real="$(mktemp -d /tmp/quelm-hostdb.XXXXXX)"
    rmdir "$dir" && ln -s "$real" "$dir"
    dir="$real"
  fi
  local sock="$dir/.s.PGSQL.$PORT"
  [ ${#sock} -lt 100 ] || die "socket path too long for a Unix socket: $sock"
  if [ "$(id -u)" -eq 0 ]; then
    chown "$su" "$dir"
    runuser -u postgres -- test -x "$dir" || die "the postgres user cannot reach $dir"
  fi
  chmod 0755 "$dir"

  mkdir -p "$dir/secrets"
  chmod 0700 "$dir/secrets"
  [ -f "$dir/secrets/app_password" ] || printf '%s' "${QUELM_APP_PASSWORD:-$(random_secret)}" >"$dir/secrets/app_password"
  [ -f "$dir/secrets/role_password" ] || printf '%s' "${QUELM_ROLE_PASSWORD:-$(random_secret)}" >"$dir/secrets/role_password"
  chmod 0600 "$dir/secrets/"*

  as_server "$PGBIN/initdb" -D "$dir/pgdata" -U "$su" -E UTF8 --locale=C.UTF-8 \
    --auth-local=peer --auth-host=reject >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
  # The cluster user authenticates by peer, everybody else by password.
  as_server sh -c "cat > '$dir/pgdata/pg_hba.conf'" <<EOF
local all $su peer
local all all scram-sha-256
EOF
  {
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$dir'"
    echo "unix_socket_permissions = 0777"
    echo "port = $PORT"
    echo "max_connections = 300"
    echo "password_encryption = scram-sha-256"
    echo "datestyle = 'ISO, DMY'"
    echo "log_min_messages = warning"
    echo "log_min_error_statement = panic"
    echo "log_parameter_max_length_on_error = 0"
    echo "log_statement = 'none'"
    echo "quelm.server_host = '$(hostname)'"
    if [ $test -eq 1 ]; then
      echo "fsync = off"
      echo "synchronous_commit = off"
      echo "full_page_writes = off"
      echo "max_wal_size = 1GB"
      echo "checkpoint_timeout = 30min"
    fi
  } | as_server sh -c "cat >> '$dir/pgdata/postgresql.conf'"
  write_tuning "$dir"
  # Where a test makes a locale the machine has not installed (a server
  # language of its own): its server looks there too.
  [ $test -eq 1 ] && mkdir -m 0755 -p "$dir/locales"
  [ "$(id -u)" -eq 0 ] && chown "$su" "$dir"
  log "cluster created in $dir"
}

cmd_start() {
  local dir; dir="$(cluster_dir "$1")"
  [ -d "$dir/pgdata" ] || die "no cluster in $dir"
  local before; before="$(as_server cat "$dir/pgdata/quelm_tuning.conf" 2>/dev/null || true)"
  write_tuning "$dir"
  if running "$dir"; then
    # A running cluster takes settings written since it started.
    [ "$(as_server cat "$dir/pgdata/quelm_tuning.conf")" = "$before" ] \
      || as_server "$PGBIN/pg_ctl" -D "$dir/pgdata" reload >/dev/null
    return 0
  fi
  as_server touch "$dir/server.log"
  # A test cluster's server finds locales in DIR/locales and in the system's
  # folder of them (LOCPATH: not in the system's locale archive; its C.UTF-8
  # is in the folder), and takes the language of its messages from
  # lc_messages alone (not from a LANGUAGE of the environment).
  local env=()
  [ -d "$dir/locales" ] && env=(env -u LANGUAGE "LOCPATH=$dir/locales")
  as_server "${env[@]}" "$PGBIN/pg_ctl" -D "$dir/pgdata" -l "$dir/server.log" -w -t 60 start >/dev/null \
    || { tail -20 "$dir/server.log" >&2; die "the server did not start"; }
}

cmd_stop() {
  local dir; dir="$(cd "$1" 2>/dev/null && pwd -P)" || return 0
  [ -f "$dir/pgdata/postmaster.pid" ] || return 0
  as_server "$PGBIN/pg_ctl" -D "$dir/pgdata" -m fast -w -t 60 stop >/dev/null 2>&1 \
    || as_server "$PGBIN/pg_ctl" -D "$dir/pgdata" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
}

cmd_status() {
  local dir; dir="$(cd "$1" 2>/dev/null && pwd -P)" || { echo "stopped"; return 3; }
  if running "$dir"; then echo "running: socket folder $dir, port $PORT"; else echo "stopped"; return 3; fi
}

# The application user: logs in with its password, may create databases (the
# test helper clones the template), holds QUELM_USER once the schema is there.
ensure_app_user() {
  local dir="$1"
  {
    psql_set pw "$(cat "$dir/secrets/app_password")"
    cat <<'SQL'
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quelm') AS missing \gset
\if :missing
CREATE ROLE quelm LOGIN CREATEDB;
\endif
ALTER ROLE quelm PASSWORD :'pw';
SQL
  } | super_psql "$dir" postgres -f -
}

cmd_createdb() {
  local dir; dir="$(cluster_dir "$1")"
  local name="$2"
  ensure_app_user "$dir"
  super_psql "$dir" postgres -c "CREATE DATABASE \"$name\" OWNER $APP_USER"
}

# The schema version the scripts make, kept in one place (schema_version):
# the library is built for it, load and upgrade record it in the database.
schema_version() {
  local v; v="$(tr -d '[:space:]' <"$HERE/schema_version")"
  [[ "$v" =~ ^[0-9]+$ ]] || die "$HERE/schema_version holds no version number"
  echo "$((10#$v))"
}

# A psql "\i" line for a file.
include_line() {
  case "$1" in *"'"*) die "cannot load a file whose path holds a quote: $1" ;; esac
  printf "\\\\i '%s'\n" "$1"
}

# The scripts into NAME, in one session: compat/*.sql, schema/*.sql in name
# order, compat/post/*.sql, each from the settings of a new session (DISCARD
# ALL), then the schema version. With "scratch" (the upgrade's copy of the
# schema) the settings of the cluster's roles are left alone: they belong to
# every database of the cluster, and an upgrade changes them in its own
# transaction or not at all.
load_scripts() {
  local dir="$1" name="$2" f version role_settings=true
  [ "${3:-}" = scratch ] && role_settings=false
  version="$(schema_version)"
  {
    for f in "$HERE"/compat/*.sql; do include_line "$f"; echo "DISCARD ALL;"; done
    if [ -d "$HERE/schema" ]; then
      for f in $(ls "$HERE"/schema/*.sql 2>/dev/null | sort); do include_line "$f"; echo "DISCARD ALL;"; done
    fi
    psql_set app_user "$APP_USER"
    psql_set role_password "$(cat "$dir/secrets/role_password")"
    psql_set role_settings "$role_settings"
    for f in "$HERE"/compat/post/*.sql; do
      [ -f "$f" ] || continue
      include_line "$f"; echo "DISCARD ALL;"
    done
    echo "INSERT INTO quelm_compat.schema_version (version) VALUES ($version)"
    echo "  ON CONFLICT (one) DO UPDATE SET version = excluded.version;"
  } | super_psql "$dir" "$name" -o /dev/null -f - || die "loading the schema into $name failed"
}

cmd_load() {
  local dir; dir="$(cluster_dir "$1")"
  load_scripts "$dir" "$2"
  cmd_analyze "$dir" "$2"
}

# The schema version NAME records; 0 when it records none (a database made
# before the version was recorded).
recorded_version() {
  super_psql "$1" "$2" -tA -f - <<'SQL'
SELECT to_regclass('quelm_compat.schema_version') IS NOT NULL AS recorded \gset
\if :recorded
SELECT coalesce(max(version), 0) FROM quelm_compat.schema_version;
\else
SELECT 0;
\endif
SQL
}

# What the upgrade reads of the scratch database loaded from the current
# scripts: the rows of its catalogue, the rows its scripts put into each
# table and the value they left each sequence at, as COPY input for the
# upgrade's session.
wanted_schema() {
  {
    echo "SET search_path = pg_catalog;"
    include_line "$HERE/upgrade/catalogue.sql"
    cat <<'SQL'
CREATE TEMP TABLE upgrade_seed (tbl text, rows json);
DO $$
DECLARE t text;
BEGIN
  FOR t IN SELECT ident FROM upgrade_catalogue WHERE kind = 50 LOOP
    EXECUTE format('INSERT INTO upgrade_seed SELECT %L, json_agg(x) FROM %s x HAVING count(*) > 0', t, t);
  END LOOP;
  FOR t IN SELECT ident FROM upgrade_catalogue WHERE kind = 30 LOOP
    EXECUTE format('INSERT INTO upgrade_seed SELECT %L, json_agg(json_build_object(''last_value'', last_value))'
                   ' FROM %s WHERE is_called HAVING count(*) > 0', t, t);
  END LOOP;
END $$;
\echo 'COPY upgrade_want FROM STDIN;'
COPY (SELECT * FROM upgrade_catalogue) TO STDOUT;
\echo '\\.'
\echo 'COPY upgrade_seed FROM STDIN;'
COPY upgrade_seed TO STDOUT;
\echo '\\.'
SQL
  } | super_psql "$1" "$2" -f -
}

# What the releases of schema version $1 made, as COPY rows of upgrade_base
# (release, kind, ident, digest of def). upgrade/releases.tsv names each
# release on a line "# release N VERSION:COMMIT" and holds a row for each row
# of a release's catalogue: kind, ident, digest, the numbers of the releases
# that made it ("1-4,6").
release_rows() {
  local file="$HERE/upgrade/releases.tsv"
  [ -f "$file" ] || return 0
  awk -F '\t' -v v="$1" '
    /^# release / { split($0, f, " "); if (substr(f[4], 1, length(v) + 1) == v ":") want[f[3]] = f[4]; next }
    /^#/ { next }
    { n = split($4, part, ",")
      for (i = 1; i <= n; i++) {
        a = part[i]; b = part[i]
        if (index(a, "-")) { b = substr(a, index(a, "-") + 1); a = substr(a, 1, index(a, "-") - 1) }
        for (k = a + 0; k <= b + 0; k++) if (k in want) print want[k] "\t" $1 "\t" $2 "\t" $3
      } }' "$file"
}

# The upgrade's transaction, for a psql session on the database kept, the
# output of wanted_schema on stdin; prints what it changed, a line each.
upgrade_script() {
  local version="$1" recorded="$2" f n
  cat <<SQL
BEGIN;
SET LOCAL search_path = pg_catalog;
SET LOCAL check_function_bodies = off;
-- A users' session that holds a table the upgrade changes makes it fail
-- after this long (naming the session), instead of every other session
-- waiting behind it.
SET LOCAL lock_timeout = '${QUELM_UPGRADE_LOCK_TIMEOUT:-30}s';
$(include_line "$HERE/upgrade/locks.sql")
SELECT pg_temp.upgrade_advisory_lock();
CREATE TEMP TABLE upgrade_from AS SELECT 0 AS version;
DO \$\$
BEGIN
  IF to_regclass('quelm_compat.schema_version') IS NOT NULL THEN
    UPDATE upgrade_from SET version = (SELECT coalesce(max(version), 0) FROM quelm_compat.schema_version);
  END IF;
  IF (SELECT version FROM upgrade_from) > $version THEN
    RAISE EXCEPTION 'the database holds schema version %, newer than these scripts'' $version',
      (SELECT version FROM upgrade_from);
  END IF;
END \$\$;
$(include_line "$HERE/upgrade/catalogue.sql")
CREATE TEMP TABLE upgrade_want AS SELECT * FROM upgrade_catalogue WITH NO DATA;
CREATE TEMP TABLE upgrade_seed (tbl text, rows json);
CREATE TEMP TABLE upgrade_base (release text, kind integer, ident text, digest text);
COPY upgrade_base FROM STDIN;
SQL
  release_rows "$recorded"
  cat <<SQL
\.
SQL
  cat
  include_line "$HERE/upgrade/apply.sql"
  for f in $(ls "$HERE"/upgrade/steps/[0-9]*_*.sql 2>/dev/null | sort -V); do
    n="$(basename "$f")"; n="$((10#${n%%_*}))"
    [ "$n" -le "$version" ] || continue
    cat <<SQL
SELECT version < $n AS upgrade_step FROM upgrade_from \gset
\if :upgrade_step
$(include_line "$f")
INSERT INTO upgrade_log (what) VALUES ('ran data step $(basename "$f")');
\endif
SQL
  done
  cat <<SQL
SELECT pg_temp.upgrade_check();
$(include_line "$HERE/upgrade/statistics.sql")
DO \$\$
BEGIN
  IF (SELECT version FROM quelm_compat.schema_version) IS DISTINCT FROM $version THEN
    DELETE FROM quelm_compat.schema_version;
    INSERT INTO quelm_compat.schema_version (version) VALUES ($version);
    INSERT INTO upgrade_log (what) VALUES ('recorded schema version $version');
  END IF;
END \$\$;
\o
SELECT what FROM upgrade_log ORDER BY n;
SELECT 'kept as the plant changed it: ' || string_agg(what, '; ' ORDER BY n) FROM upgrade_kept HAVING count(*) > 0;
COMMIT;
SQL
}

# Brings NAME, made by any earlier release of these scripts, to the schema
# they make now, keeping every row, in one transaction: all of it or, when a
# step fails, nothing. The scripts are loaded into a scratch database of the
# cluster and three catalogues compared (upgrade/catalogue.sql): what the
# release that made NAME made (upgrade/releases.tsv), what NAME holds and
# what the scripts make now. What the release made and NAME still holds as
# it made it is changed to what the scripts make now; what the plant changed
# is kept and told, or, where the scripts cannot work with it, the upgrade
# refuses and names it (upgrade/apply.sql). Then the data steps
# upgrade/steps/<N>_*.sql whose version N is past the one NAME records, up to
# the current one, in order, the statistics of the library's tables, and the
# version. A second run changes nothing. A database of a newer schema than
# these scripts' is refused, and so is one that holds no library's schema.
cmd_upgrade() {
  local dir; dir="$(cluster_dir "$1")"
  local name="$2" version recorded
  running "$dir" || die "the cluster in $dir is not running (hostdb.sh start $dir)"
  [[ "${QUELM_UPGRADE_LOCK_TIMEOUT:-30}" =~ ^[1-9][0-9]*$ ]] \
    || die "QUELM_UPGRADE_LOCK_TIMEOUT is a number of seconds, not ${QUELM_UPGRADE_LOCK_TIMEOUT}"
  [ "$(super_psql "$dir" postgres -tA -v name="$name" -f - <<<"SELECT count(*) FROM pg_database WHERE datname = :'name';")" = 1 ] \
    || die "the cluster in $dir holds no database $name"
  version="$(schema_version)"
  recorded="$(recorded_version "$dir" "$name")" || die "reading the schema version of $name failed"
  [ "$recorded" -le "$version" ] \
    || die "$name holds schema version $recorded, newer than these scripts' $version: the scripts of its own release upgrade it"
  if [ "$recorded" = 0 ] && [ "$(super_psql "$dir" "$name" -tA -c \
      "SELECT count(*) FROM pg_namespace WHERE nspname IN ('quelm_compat', 'quelm', 'quelm_ven')")" != 3 ]; then
    die "$name holds neither a schema version nor the library's schemas (quelm_compat, quelm, quelm_ven): it is not a database of this library, and nothing was changed"
  fi
  [ "$recorded" = "$version" ] || [ -n "$(release_rows "$recorded" | head -1)" ] \
    || die "upgrade/releases.tsv holds no release of schema version $recorded: what the plant changed cannot be told from what its release made, and nothing was changed"

  remove_stale_scratch "$dir"
  local scratch="quelm_upgrade_$$"
  # shellcheck disable=SC2064
  trap "super_psql '$dir' postgres -o /dev/null -c 'DROP DATABASE IF EXISTS $scratch WITH (FORCE)' || true" EXIT
  # From template0: what a DBA put into template1 is not the scripts'.
  super_psql "$dir" postgres -o /dev/null -c "CREATE DATABASE $scratch TEMPLATE template0" || die "making a scratch database failed"
  load_scripts "$dir" "$scratch" scratch
  local wanted changes watcher status=0
  wanted="$(wanted_schema "$dir" "$scratch")" || die "reading the current schema failed"
  super_psql "$dir" postgres -o /dev/null -c "DROP DATABASE $scratch WITH (FORCE)" || die "dropping $scratch failed"
  trap - EXIT
  tell_lock_waits "$dir" "$name" "quelm upgrade $$" &
  watcher=$!
  # shellcheck disable=SC2064
  trap "kill $watcher 2>/dev/null || true" EXIT
  changes="$(printf '%s\n' "$wanted" | upgrade_script "$version" "$recorded" \
    | PGAPPNAME="quelm upgrade $$" super_psql "$dir" "$name" -tA -o /dev/null -f -)" || status=$?
  kill "$watcher" 2>/dev/null || true
  trap - EXIT
  [ $status = 0 ] || die "upgrading $name failed: nothing was changed"
  local change told=0
  while IFS= read -r change; do
    [ -n "$change" ] || continue
    log "$name: $change"
    case "$change" in "kept as the plant changed it: "*) ;; *) told=1 ;; esac
  done <<<"$changes"
  if [ $told = 0 ]; then
    log "$name holds schema version $version: nothing to change"
  elif [ "$recorded" = "$version" ]; then
    log "$name holds schema version $version, mended as told"
  else
    log "$name upgraded from schema version $recorded to $version"
  fi
}

# While the upgrade (the session of application name $3) waits for a lock,
# tells once each session it waits for and since when; the lock timeout
# bounds the wait.
tell_lock_waits() {
  local dir="$1" name="$2" app="$3" seen=" " line
  while sleep 1; do
    while IFS= read -r line; do
      [ -n "$line" ] || continue
      case "$seen" in *" ${line%%|*} "*) continue ;; esac
      seen="$seen${line%%|*} "
      log "$name: ${line#*|}; the upgrade gives up after ${QUELM_UPGRADE_LOCK_TIMEOUT:-30}s"
    done < <(super_psql "$dir" "$name" -tA -v app="$app" -f - 2>/dev/null <<'SQL' || true
SELECT b.pid || '|' || format('waiting since %s for a lock on %s held by session %s (user %s, %s, %s since %s)',
         to_char(l.waitstart, 'HH24:MI:SS'), coalesce(l.relation::regclass::text, l.locktype), b.pid, b.usename,
         coalesce(nullif(b.application_name, ''), 'no application name'), b.state,
         to_char(b.state_change, 'YYYY-MM-DD HH24:MI:SS'))
  FROM pg_stat_activity u
  JOIN pg_locks l ON l.pid = u.pid AND NOT l.granted
  CROSS JOIN LATERAL unnest(pg_blocking_pids(u.pid)) x(pid)
  JOIN pg_stat_activity b ON b.pid = x.pid
 WHERE u.application_name = :'app';
SQL
)
  done
}

# The scratch databases of upgrades that are no longer running (killed):
# named after the process that made them; and the sessions of such an
# upgrade that the server still runs (the statement it was at goes on until
# it ends, holding its locks): ended, their transaction undone.
remove_stale_scratch() {
  local dir="$1" db pid backend
  while IFS='|' read -r backend pid; do
    [ -n "$backend" ] && [ "$pid" != "$$" ] || continue
    if ! kill -0 "$pid" 2>/dev/null; then
      super_psql "$dir" postgres -tA -o /dev/null -c "SELECT pg_terminate_backend($backend, 60000)" \
        && log "ended session $backend of an upgrade that did not end"
    fi
  done < <(super_psql "$dir" postgres -tA -c \
             "SELECT pid || '|' || substring(application_name FROM '[0-9]+\$') FROM pg_stat_activity WHERE application_name ~ '^quelm upgrade [0-9]+\$'")
  for db in $(super_psql "$dir" postgres -tA -c "SELECT datname FROM pg_database WHERE datname ~ '^quelm_upgrade_[0-9]+$'"); do
    pid="${db#quelm_upgrade_}"
    [ "$pid" != "$$" ] || continue
    if ! kill -0 "$pid" 2>/dev/null; then
      super_psql "$dir" postgres -o /dev/null -c "DROP DATABASE IF EXISTS $db WITH (FORCE)" \
        && log "removed $db, the scratch database of an upgrade that did not end"
    fi
  done
}

# Adds the catalogue of what the scripts of COMMIT (a release of schema
# VERSION) make to upgrade/releases.tsv: they are loaded by that release's
# own hostdb.sh into a scratch database of the cluster in DIR, read by the
# current upgrade/catalogue.sql, and each row's release list gets VERSION:COMMIT.
cmd_release() {
  local dir; dir="$(cluster_dir "$1")"
  local version="$2" commit="$3"
  [[ "$version" =~ ^[0-9]+$ ]] || die "not a schema version: $version"
  local tmp; tmp="$(mktemp -d)"
  # shellcheck disable=SC2064
  trap "rm -rf '$tmp'; super_psql '$dir' postgres -o /dev/null -c 'DROP DATABASE IF EXISTS quelm_release_$$ WITH (FORCE)' || true" EXIT
  git -C "$HERE/.." archive "$commit" hostdb | tar -x -C "$tmp" || die "no hostdb folder in $commit"
  chmod -R a+rX "$tmp"
  "$tmp/hostdb/hostdb.sh" createdb "$dir" "quelm_release_$$" && "$tmp/hostdb/hostdb.sh" load "$dir" "quelm_release_$$" \
    || die "loading the scripts of $commit failed"
  local rows; rows="$tmp/rows"
  { echo "SET search_path = pg_catalog;"; include_line "$HERE/upgrade/catalogue.sql"
    echo "COPY (SELECT kind, ident, left(md5(def), 16) FROM upgrade_catalogue ORDER BY kind, sort) TO STDOUT;"
  } | super_psql "$dir" "quelm_release_$$" -f - >"$rows" || die "reading the catalogue of $commit failed"
  local file="$HERE/upgrade/releases.tsv" key="$version:$(git -C "$HERE" rev-parse --short=7 "$commit")"
  [ -f "$file" ] || printf '# kind\tident\tdigest of def\tthe releases that made it\n' >"$file"
  ! grep -q "^# release [0-9]* $key\$" "$file" || die "upgrade/releases.tsv holds $key already"
  awk -F '\t' -v OFS='\t' -v key="$key" -v rows="$rows" '
    function ranges(l,   n, x, i, out, a, b) {  # "1,2,3,5" as "1-3,5"
      n = split(l, x, ","); out = ""
      for (i = 1; i <= n; i = b + 1) {
        for (b = i; b < n && x[b + 1] == x[b] + 1; b++) {}
        out = out (out == "" ? "" : ",") (b > i ? x[i] "-" x[b] : x[i])
      }
      return out
    }
    function expand(l,   n, p, i, a, b, k, out) {
      n = split(l, p, ","); out = ""
      for (i = 1; i <= n; i++) {
        a = p[i]; b = p[i]
        if (index(a, "-")) { b = substr(a, index(a, "-") + 1); a = substr(a, 1, index(a, "-") - 1) }
        for (k = a + 0; k <= b + 0; k++) out = out (out == "" ? "" : ",") k
      }
      return out
    }
    BEGIN { while ((getline l < rows) > 0) want[l] = 1 }
    /^# release / { split($0, f, " "); if (f[3] + 0 > last) last = f[3] + 0; print; next }
    /^#/ { print; next }
    { rest[++m] = $0 }
    END {
      me = last + 1
      print "# release " me " " key
      for (i = 1; i <= m; i++) {
        split(rest[i], f, "\t"); k = f[1] "\t" f[2] "\t" f[3]
        l = f[4]
        if (k in want) { l = ranges(expand(l) "," me); delete want[k] }
        print k, l
      }
      for (k in want) print k, me
    }' "$file" >"$tmp/merged"
  { grep '^#' "$tmp/merged" | sort -t ' ' -k1,1 -k3,3n; grep -v '^#' "$tmp/merged" | sort -t "$(printf '\t')" -k1,1n -k2,2 -k3,3; } >"$file"
  log "release $key: $(wc -l <"$rows") rows"
}

# Statistics of every table, as a live database has them: without them the
# planner guesses the size of each table it has never seen analysed (a small
# table never reaches autovacuum's threshold). The tables belong to the
# superuser, so only it analyses them.
cmd_analyze() {
  local dir; dir="$(cluster_dir "$1")"
  super_psql "$dir" "$2" -o /dev/null -c "ANALYZE" || die "analysing $2 failed"
}

# Two login users of a test cluster besides the application user, for tests
# of what the session user may see: quelm_teste_admin holds QUELM_ADMIN,
# quelm_teste_usuario does not; both hold QUELM_USER. Their password is
# secrets/test_users_password.
ensure_test_users() {
  local dir="$1"
  [ -f "$dir/secrets/test_users_password" ] || printf '%s' "$(random_secret)" >"$dir/secrets/test_users_password"
  chmod 0600 "$dir/secrets/test_users_password"
  {
    psql_set pw "$(cat "$dir/secrets/test_users_password")"
    cat <<'SQL'
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quelm_teste_admin') AS missing_admin \gset
\if :missing_admin
CREATE ROLE quelm_teste_admin LOGIN;
\endif
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quelm_teste_usuario') AS missing_usuario \gset
\if :missing_usuario
CREATE ROLE quelm_teste_usuario LOGIN;
\endif
ALTER ROLE quelm_teste_admin PASSWORD :'pw';
ALTER ROLE quelm_teste_usuario PASSWORD :'pw';
GRANT quelm_user TO quelm_teste_admin, quelm_teste_usuario;
GRANT quelm_admin TO quelm_teste_admin;
SQL
  } | super_psql "$dir" postgres -f -
}

cmd_test_setup() {
  local dir; dir="$(abspath "$1")"
  # A cluster left over by an interrupted run goes first.
  cmd_stop "$dir"
  rm -rf "${dir:?}/pgdata" "$dir/secrets" "$dir/locales" "$dir/server.log" "$dir/initdb.log"
  # and what an earlier clean-up moved aside and could not finish removing
  rm -rf "${dir:?}".removed.*
  cmd_init "$dir" --test
  dir="$(abspath "$1")"  # init may have moved it under /tmp
  cmd_start "$dir"
  cmd_createdb "$dir" quelm_template
  cmd_load "$dir" quelm_template
  ensure_test_users "$dir"
  super_psql "$dir" postgres -c "ALTER DATABASE quelm_template IS_TEMPLATE true" \
    -c "CREATE DATABASE quelm_shared TEMPLATE quelm_template OWNER $APP_USER"
  log "test cluster ready in $dir"
}

# The server is stopped at once (the tests are over: nothing of the cluster is
# kept) and the folder is moved aside and removed in the background, so that a
# busy disk does not hold up the run that is ending.
cmd_test_cleanup() {
  local dir; dir="$(cd "$1" 2>/dev/null && pwd -P)" || return 0
  if [ -f "$dir/pgdata/postmaster.pid" ]; then
    as_server "$PGBIN/pg_ctl" -D "$dir/pgdata" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  fi
  local aside; aside="$(mktemp -u "$dir.removed.XXXXXX")"
  if mv "$dir" "$aside" 2>/dev/null; then
    (setsid rm -rf "$aside" </dev/null >/dev/null 2>&1 &)
  else
    rm -rf "${dir:?}"
  fi
  local link="${1%/}"
  if [ -L "$link" ]; then rm -f "$link"; fi
}

cmd_demo() {
  local dir; dir="$(abspath "$1")"
  [ -d "$dir/pgdata" ] || cmd_init "$dir"
  dir="$(abspath "$1")"
  cmd_start "$dir"
  # The demo database is made and loaded the first time; afterwards it is
  # kept, with every row, and upgraded to the current schema.
  if [ "$(super_psql "$dir" postgres -tAc "SELECT count(*) FROM pg_database WHERE datname = 'quelm'")" = 0 ]; then
    cmd_createdb "$dir" quelm
    cmd_load "$dir" quelm
    rm -f "$dir/demo-data-loaded"  # a new database holds none of the demo files
  else
    cmd_upgrade "$dir" quelm
  fi
  log "demo database 'quelm' running; socket folder $dir"
}

cmd_sql() {
  local dir; dir="$(cluster_dir "$1")"
  [ -f "$3" ] || die "no file $3"
  super_psql "$dir" "$2" -1 -o /dev/null -f - <"$3" || die "running $(basename "$3") failed"
}

cmd_query() {
  local dir; dir="$(cluster_dir "$1")"
  super_psql "$dir" "$2" -tA -c "$3"
}

cmd_psql() {
  local dir; dir="$(cluster_dir "$1")"
  as_server "$PGBIN/psql" -X -h "$dir" -p "$PORT" -U "$(server_user)" -d "${2:-postgres}"
}

cmd="${1:-}"; shift || true
[ $# -ge 1 ] || die "usage: hostdb.sh init|start|stop|status|createdb|load|upgrade|release|psql|sql|analyze|query|test-setup|test-cleanup|demo DIR ..."
case "$cmd" in
  init) cmd_init "$@" ;;
  start) cmd_start "$@" ;;
  stop) cmd_stop "$@" ;;
  status) cmd_status "$@" ;;
  createdb) cmd_createdb "$@" ;;
  load) cmd_load "$@" ;;
  psql) cmd_psql "$@" ;;
  sql) cmd_sql "$@" ;;
  analyze) cmd_analyze "$@" ;;
  query) cmd_query "$@" ;;
  test-setup) cmd_test_setup "$@" ;;
  test-cleanup) cmd_test_cleanup "$@" ;;
  demo) cmd_demo "$@" ;;
  upgrade) cmd_upgrade "$@" ;;
  release) cmd_release "$@" ;;
  *) die "unknown command: $cmd" ;;
esac
