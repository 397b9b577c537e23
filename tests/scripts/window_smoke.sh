#!/usr/bin/env bash
# Window smoke test: the engine's fixture scene is shown in a real SDL window under Xvfb and
# rendered headless; both screenshots must exist and show more than a blank screen.
# Usage: window_smoke.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=${1:?build dir}
source=${2:?source dir}
smoke="$build/tests/engine_smoke"
assets="$source/tests/data/engine/assets"

if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "window_smoke: xvfb-run is not installed, skipped"
  exit 0
fi
[ -x "$smoke" ] || { echo "window_smoke: $smoke is missing" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$smoke" headless "$out/headless.png" "$assets"
# SDL unloads the X11 client libraries when the window closes, so what they keep for the life of
# a connection shows up as leaks of an unknown module that cannot be told from ours. The
# leak check stays on for the headless run, which draws the same scene through the same code.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 \
  xvfb-run -a -s "-screen 0 1024x900x24" "$smoke" window "$out/window.png" "$assets"

for shot in headless window; do
  [ -s "$out/$shot.png" ] || { echo "window_smoke: no $shot screenshot" >&2; exit 1; }
  "$smoke" check "$out/$shot.png"
done
if [ -n "${BRASSMOOR_SMOKE_KEEP:-}" ]; then
  cp "$out/headless.png" "$out/window.png" "$BRASSMOOR_SMOKE_KEEP"/
fi
echo "window_smoke: both screenshots show the scene"
