#!/usr/bin/env bash
# Start-up of the game as whole processes, headless against the embedded server:
#   login panel   a new data directory, from the command to the login panel shown, then quit;
#   main screen   a returning guest (logged in once, past the picture story and the guide), from
#                 the command to the main panel shown (whatever greets the mayor above it, the
#                 login reward or the offline earnings, may still be opening), then quit.
# Each figure is hyperfine's median over RUNS runs (default 10) after a warm-up; mean, minimum and
# maximum follow it. The shell that pipes the commands in is part of each run (hyperfine
# subtracts its own start).
#
#     bench/startup/run.sh build            # the medians, one line each
#     RUNS=30 bench/startup/run.sh build
#     KEEP=1 bench/startup/run.sh build     # keep the data directories (the path is printed)
#
# Prints "startup: login panel = X ms" and "startup: main screen = Y ms" last, the lines
# bench/acceptance/figures.sh reads.
set -euo pipefail

build=${1:?usage: bench/startup/run.sh BUILD_DIR}
game=$(cd "$build" && pwd)/apps/brassmoor
runs=${RUNS:-10}
[ -x "$game" ] || { echo "run.sh: no game executable at $game" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "run.sh: hyperfine is missing (scripts/deps.sh)" >&2; exit 2; }

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brassmoor-startup.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
[ -z "${KEEP:-}" ] || echo "run.sh: data directories in $work" >&2

to_login="$work/to-login.txt"
to_main="$work/to-main.txt"
printf 'wait UICanvas/LoginPanel/login/guestLoginBtn 15\nquit\n' >"$to_login"
printf 'wait UICanvas/MainPanel 15\nquit\n' >"$to_main"

# One run of the game on a data directory with a command file; fails unless every command
# answered ok.
play() {
  local dir=$1 commands=$2 answers
  answers=$("$game" --headless --automation --data-dir "$dir" --ads fail <"$commands")
  if [ "$(grep -c '"ok":true' <<<"$answers")" -ne "$(wc -l <"$commands")" ]; then
    echo "run.sh: the game did not get there: $answers" >&2
    return 1
  fi
}

# hyperfine's median, mean, minimum and maximum of one exported run, in milliseconds.
figures() {
  python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
ms = lambda s: round(s * 1000, 1)
print("{} ms (mean {}, min {}, max {}, {} runs)".format(ms(r["median"]), ms(r["mean"]), ms(r["min"]), ms(r["max"]), len(r["times"])))
' "$1"
}

play "$work/check" "$to_login"
# A returning guest, made once: logged in, through the picture story and the whole guide.
# Its own server's port is remembered in the data directory and the stored login belongs to that
# address: a port no other run on this machine is likely to want keeps the login.
returning="$work/returning"
mkdir -p "$returning"
python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' \
  >"$returning/server.port"
python3 "$here/returning_player.py" "$game" "$returning"
play "$returning" "$to_main"

fresh="$work/fresh"
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/login.json" \
  --prepare "rm -rf '$fresh'" \
  "'$game' --headless --automation --data-dir '$fresh' --ads fail <'$to_login' >/dev/null" >&2
hyperfine --style basic --warmup 2 --runs "$runs" --export-json "$work/main.json" \
  "'$game' --headless --automation --data-dir '$returning' --ads fail <'$to_main' >/dev/null" >&2

echo "startup: login panel = $(figures "$work/login.json")"
echo "startup: main screen = $(figures "$work/main.json")"
