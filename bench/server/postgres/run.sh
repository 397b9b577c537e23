#!/usr/bin/env bash
# The server's figures side by side on this machine, with brassmoor-load: SQLite with one server
# process, PostgreSQL with one and with four processes on one database (players spread over the
# four), and four processes again with one of them killed with SIGKILL halfway, its players
# moving to the others. Each run checks the database afterwards.
#
#   bench/server/postgres/run.sh BUILD [PLAYERS] [SECONDS] [ACT]
#
# (default 1000 players, 60 s, each buying or merging every ACT = 1 s as the game's pace; a
# smaller ACT, such as 0.1, loads the servers harder than players would, to find their limit)
#
# PostgreSQL is a throwaway cluster (scripts/throwaway-postgres.sh), removed at the end; set
# BRASSMOOR_PG_OPTIONS="-c fsync=on" to measure with its commits synced to disk.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
players="${2:-1000}"
seconds="${3:-60}"
act="${4:-1}"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/brassmoor-figures.XXXXXX")"
pids=()

cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  bash "$root/scripts/throwaway-postgres.sh" stop "$work/pg-state" || true
  rm -rf "$work"
}
trap cleanup EXIT

admin="$(bash "$root/scripts/throwaway-postgres.sh" start "$work/pg-state")"
key="7d1e0f4a9b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6"

# settings FILE STORAGE-KEYS: the run's settings (the one machine's address opens every town).
settings() {
  printf '{"cipher":"aes-256-gcm","cipher_key":"%s","server_connections_per_address":100000,
"server_new_towns_per_minute":100000,%s,"server_rules":{"start":{"coins":1e12}}}\n' \
    "$key" "$2" >"$1"
}

# start NAME SETTINGS DB: one server process on a free port, which it leaves in $port.
start() {
  local log="$work/$1.log"
  "$build/server/brassmoor-server" --listen 127.0.0.1:0 --settings "$2" --db "$3" \
    </dev/null >/dev/null 2>"$log" &
  pids+=("$!")
  for _ in $(seq 1 500); do
    port="$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$log")"
    [ -z "$port" ] || return 0
    sleep 0.02
  done
  echo "server $1 did not start:" >&2
  cat "$log" >&2
  return 1
}

stop_all() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
}

# database NAME: a new PostgreSQL database; prints its address.
database() {
  psql -q "$admin" -c "CREATE DATABASE $1" >/dev/null
  echo "${admin/\/postgres\?//$1?}"
}

load() {
  local label="$1"
  shift
  echo "== $label"
  "$build/server/brassmoor-load" --settings "$work/settings-$label.json" --players "$players" \
    --seconds "$seconds" --act-seconds "$act" "$@" || echo "(brassmoor-load exited $?)"
}

# SQLite, one process.
settings "$work/settings-sqlite-1.json" '"storage":"sqlite"'
start sqlite "$work/settings-sqlite-1.json" "$work/server.db"
load sqlite-1 --port "$port" --db "$work/server.db"
stop_all

# PostgreSQL, one process.
url="$(database figures_one)"
settings "$work/settings-postgresql-1.json" "\"storage\":\"postgresql\",\"postgresql_url\":\"$url\""
start pg-one "$work/settings-postgresql-1.json" ""
load postgresql-1 --port "$port" --db "$url"
stop_all

# PostgreSQL, four processes.
url="$(database figures_four)"
settings "$work/settings-postgresql-4.json" "\"storage\":\"postgresql\",\"postgresql_url\":\"$url\""
ports=()
for i in 1 2 3 4; do
  start "pg-four-$i" "$work/settings-postgresql-4.json" ""
  ports+=(--port "$port")
done
load postgresql-4 "${ports[@]}" --db "$url"
stop_all

# PostgreSQL, four processes, the second killed with SIGKILL halfway.
url="$(database figures_kill)"
settings "$work/settings-postgresql-4-kill.json" \
  "\"storage\":\"postgresql\",\"postgresql_url\":\"$url\""
ports=()
for i in 1 2 3 4; do
  start "pg-kill-$i" "$work/settings-postgresql-4-kill.json" ""
  ports+=(--port "$port")
done
victim="${pids[1]}"
(sleep "$((seconds / 2))" && kill -KILL "$victim" &&
  echo "== killed the process on port ${ports[3]} with SIGKILL") </dev/null &
killer=$!
load postgresql-4-kill "${ports[@]}" --db "$url"
wait "$killer" || true
stop_all
