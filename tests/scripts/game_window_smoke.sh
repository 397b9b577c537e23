#!/usr/bin/env bash
# The game itself in a real window under Xvfb, driven through the automation protocol: the login
# panel shows and the window's frame is written to a PNG that holds more than a blank screen.
# Usage: game_window_smoke.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=${1:?build dir}
game="$build/apps/brassmoor"
smoke="$build/tests/engine_smoke"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "game_window_smoke: xvfb-run is not installed, skipped"
  exit 0
fi
[ -x "$game" ] || { echo "game_window_smoke: $game is missing" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Leak check off for the windowed run: see window_smoke.sh (X11 libraries unloaded at exit).
answers=$(printf 'wait UICanvas/LoginPanel/login/guestLoginBtn 15\nscreenshot %s\nquit\n' "$out/login.png" |
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1024x900x24" "$game" --automation --window 405x720 \
    --data-dir "$out/data" --ads fail)
echo "$answers"
[ "$(grep -c '"ok":true' <<<"$answers")" -eq 3 ] || { echo "game_window_smoke: a command failed" >&2; exit 1; }
[ -s "$out/login.png" ] || { echo "game_window_smoke: no screenshot" >&2; exit 1; }
"$smoke" check "$out/login.png"
if [ -n "${BRASSMOOR_SMOKE_KEEP:-}" ]; then cp "$out/login.png" "$BRASSMOOR_SMOKE_KEEP"/; fi
echo "game_window_smoke: the login panel shows in the window"
