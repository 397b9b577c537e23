#!/usr/bin/env bash
# Requests per second and latency of the ping and the profile at 1, 16, 64 and 256 connections,
# measured with wrk against a brassmoor-server binary on a fresh database:
#
#     bench/server/wrk/run.sh build/server/brassmoor-server [SECONDS]
#
# The server runs with the "none" cipher so that wrk can send a fixed form, and with the caps of
# one client address raised (every connection comes from this machine).
set -euo pipefail
server=$1
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
port=$((20000 + RANDOM % 20000))
cat > "$dir/settings.json" <<JSON
{"cipher": "none", "server_connections_per_address": 100000, "server_new_towns_per_minute": 100000}
JSON
"$server" --listen "127.0.0.1:$port" --db "$dir/server.db" --settings "$dir/settings.json" \
  2> "$dir/server.log" &
pid=$!
for _ in $(seq 100); do
  grep -q listening "$dir/server.log" && break
  sleep 0.1
done
login=$(curl -s -X POST -H 'Content-Type: text/plain' \
  -d '{"version_code":3,"user_id":0,"time":0,"device_id":"wrk-device"}' \
  "http://127.0.0.1:$port/user/guest/login")
export BRASSMOOR_TOKEN=$(sed -E 's/.*"token":"([^"]+)".*/\1/' <<<"$login")
export BRASSMOOR_USER=$(sed -E 's/.*"user_id":([0-9]+).*/\1/' <<<"$login")
printf '%-8s %6s %12s %9s %9s\n' request conns 'req/s' p50 p99
for script in ping profile; do
  for c in 1 16 64 256; do
    out=$(wrk -t "$((c < 4 ? c : 4))" -c "$c" -d "${seconds}s" --latency \
      -s "$here/$script.lua" "http://127.0.0.1:$port" 2>&1)
    rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
    p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
    p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
    errors=$(grep -E 'Non-2xx|Socket errors' <<<"$out" | tr '\n' ' ' || true)
    printf '%-8s %6s %12s %9s %9s %s\n' "$script" "$c" "$rps" "$p50" "$p99" "$errors"
  done
done
