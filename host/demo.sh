#!/usr/bin/env bash
# The demo (./quelm demo builds first, then runs this with the build folder):
# starts or reuses the demo cluster in data/hostdb, loads the host schema and
# each demo data file the first time, and prints the Quorvel sanitary certificate of
# invoice 7001 through its export into data/preview, showing its text pages.
# A cluster this script started is stopped again at the end.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
HOSTDB="$ROOT/hostdb/hostdb.sh"
CLUSTER="$ROOT/data/hostdb"
PREVIEW="$ROOT/data/preview"
HOST="$BUILD/host/quelm-host"

log() { printf '[demo] %s\n' "$*" >&2; }

[ -x "$HOST" ] || { log "no $HOST: build first (./quelm demo does)"; exit 1; }
mkdir -p "$ROOT/data"

was_running=0
"$HOSTDB" status "$CLUSTER" >/dev/null 2>&1 && was_running=1
if [ $was_running -eq 0 ]; then
  trap '"$HOSTDB" stop "$CLUSTER" >/dev/null 2>&1 || true' EXIT
fi
"$HOSTDB" demo "$CLUSTER" 2>&1 | sed 's/^/[demo] /' >&2

# Each data file of host/demo/ is loaded once, in name order; the files
# loaded so far are listed in the cluster folder.
LOADED="$CLUSTER/demo-data-loaded"
if [ ! -f "$LOADED" ]; then
  : > "$LOADED"
  # A cluster loaded before the list was kept holds the first file already.
  if [ "$("$HOSTDB" query "$CLUSTER" quelm "SELECT count(*) FROM quelm_mat.nota_saida WHERE nota_saida = 7001")" != 0 ]; then
    echo dados_demo.sql > "$LOADED"
  fi
fi
loaded=0
for file in "$ROOT"/host/demo/*.sql; do
  name="$(basename "$file")"
  if grep -qxF "$name" "$LOADED"; then continue; fi
  log "loading the demo data (host/demo/$name)"
  "$HOSTDB" sql "$CLUSTER" quelm "$file"
  echo "$name" >> "$LOADED"
  loaded=1
done
# What was loaded gets its statistics (the planner's picture of the tables).
if [ $loaded -eq 1 ] || [ ! -f "$CLUSTER/demo-analysed" ]; then
  "$HOSTDB" analyze "$CLUSTER" quelm
  : > "$CLUSTER/demo-analysed"
fi

log "printing the Quorvel sanitary certificate of invoice 7001"
"$HOST" print ex_impressao_certificado_sanitario_quorvel 7001 \
  --preview "$PREVIEW" \
  --server "$CLUSTER/quelm" --user quelm --password-file "$CLUSTER/secrets/app_password" \
  --set edMeioTransporte=RODOVIARIO --set edPlaca=QRV-4B21 --set edNumeroLacre=00457812 \
  --set "Memo1=CARGA TRANSPORTADA EM VEICULO FRIGORIFICO, LACRADO NA ORIGEM. MANTER A -18 GRAUS."
