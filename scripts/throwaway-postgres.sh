#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests: a cluster made with initdb in a new temporary
# folder, listening on a Unix socket in that folder only (no TCP port, nothing another user of
# the machine can reach), fsync off (it holds nothing worth keeping). It runs as an unprivileged
# user: initdb refuses root, so under root the cluster belongs to the "postgres" system user (the
# one Debian's package makes) or, failing that, to a system user made for it.
#
#   throwaway-postgres.sh start STATE   start one; STATE (a file) records where it is
#   throwaway-postgres.sh url STATE     print its address (postgresql:///postgres?host=…)
#   throwaway-postgres.sh stop STATE    stop it and remove its folder and STATE
#   throwaway-postgres.sh available     exit 0 when PostgreSQL's server programs are installed
#
# Extra server settings may be passed in BRASSMOOR_PG_OPTIONS ("-c name=value …"), e.g. to
# measure with fsync on.
set -euo pipefail

bindir() {
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
      echo "$d"
      return 0
    fi
  done
  return 1
}

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$owner" -- "$@"
  else
    "$@"
  fi
}

pick_owner() {
  if [ "$(id -u)" -ne 0 ]; then
    owner="$(id -un)"
  elif id -u postgres >/dev/null 2>&1; then
    owner=postgres
  else
    owner=brassmoor-pg
    id -u "$owner" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$owner"
  fi
}

state_value() {
  sed -n "s/^$1=//p" "$2"
}

stop() {
  local state="$1"
  [ -f "$state" ] || return 0
  local dir owner
  dir="$(state_value dir "$state")"
  owner="$(state_value owner "$state")"
  if [ -n "$dir" ] && [ -d "$dir/data" ]; then
    as_owner "$(bindir)/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  case "$dir" in
    "${TMPDIR:-/tmp}"/brassmoor-pg.*) rm -rf "$dir" ;;
  esac
  rm -f "$state"
  if [ -n "$dir" ] && [ -e "$dir" ]; then
    echo "throwaway-postgres: $dir is still there" >&2
    return 1
  fi
}

start() {
  local state="$1"
  stop "$state"  # one left behind by a run that was cut short
  local bin
  bin="$(bindir)" || { echo "throwaway-postgres: PostgreSQL is not installed" >&2; exit 1; }
  pick_owner
  local dir
  dir="$(mktemp -d "${TMPDIR:-/tmp}/brassmoor-pg.XXXXXX")"
  chmod 700 "$dir"
  [ "$(id -u)" -ne 0 ] || chown "$owner" "$dir"
  mkdir -p "$(dirname "$state")"
  printf 'dir=%s\nowner=%s\n' "$dir" "$owner" >"$state"

  if ! as_owner "$bin/initdb" -D "$dir/data" -U brassmoor --auth=trust --no-sync -E UTF8 \
    --locale=C >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    stop "$state"
    exit 1
  fi
  # shellcheck disable=SC2086
  if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o \
    "-c listen_addresses='' -c unix_socket_directories=$dir -c port=5432 -c fsync=off \
     -c full_page_writes=off -c max_connections=400 -c shared_buffers=128MB \
     ${BRASSMOOR_PG_OPTIONS:-}" start >/dev/null; then
    cat "$dir/server.log" >&2 || true
    stop "$state"
    exit 1
  fi
  printf 'url=postgresql:///postgres?host=%s&port=5432&user=brassmoor\n' "$dir" >>"$state"
  state_value url "$state"
}

case "${1:-}" in
  start) start "${2:?state file}" ;;
  url) state_value url "${2:?state file}" ;;
  stop) stop "${2:?state file}" ;;
  available) bindir >/dev/null ;;
  *)
    echo "usage: $0 start|url|stop STATE | available" >&2
    exit 2
    ;;
esac
