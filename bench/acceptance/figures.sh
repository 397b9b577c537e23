#!/usr/bin/env bash
# The acceptance figures in one run, side by side, from an already built tree:
#   start-up to the login panel, and to the main screen for a returning player
#       (bench/startup/run.sh: hyperfine's median of whole processes);
#   resident memory on the main screen at game minutes 10 and 60
#       (the acceptance play-through, run with ctest; "not measured" when this build has none);
#   one frame of the main screen's logic during a coin rain, with its heap allocations
#       (BM_CoinRainFrame/0 of bench_client).
#
#     bench/acceptance/figures.sh build
#
# ACCEPTANCE_TEST (default PlayThrough) is the ctest name pattern of the play-through.
set -euo pipefail

build=${1:?usage: bench/acceptance/figures.sh BUILD_DIR}
build=$(cd "$build" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
pattern=${ACCEPTANCE_TEST:-PlayThrough}
work=$(mktemp -d "${TMPDIR:-/tmp}/brassmoor-figures.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "figures.sh: start-up ..." >&2
"$here/../startup/run.sh" "$build" >"$work/startup.txt"
login=$(sed -n 's/^startup: login panel = //p' "$work/startup.txt")
main=$(sed -n 's/^startup: main screen = //p' "$work/startup.txt")

memory="not measured (no acceptance test matching '$pattern' in this build)"
if ctest --test-dir "$build" -N -R "$pattern" 2>/dev/null | grep -q '^ *Test *#'; then
  echo "figures.sh: the acceptance play-through ..." >&2
  ctest --test-dir "$build" -R "$pattern" --output-on-failure -V >"$work/acceptance.txt" 2>&1 || true
  line=$(grep -o 'acceptance: resident memory minute 10 = .* MB, minute 60 = .* MB' \
    "$work/acceptance.txt" | tail -1 || true)
  if [ -n "$line" ]; then
    memory=${line#acceptance: resident memory }
  else
    memory="not measured (the acceptance test printed no figure; see ctest -R '$pattern' -V)"
  fi
fi

rain="not measured (no $build/bench/bench_client)"
if [ -x "$build/bench/bench_client" ]; then
  echo "figures.sh: the coin rain frame ..." >&2
  "$build/bench/bench_client" --benchmark_filter='^BM_CoinRainFrame/0(/|$)' \
    --benchmark_format=json --benchmark_out_format=json --benchmark_out="$work/rain.json" \
    >/dev/null
  rain=$(python3 -c '
import json, sys
b = [x for x in json.load(open(sys.argv[1]))["benchmarks"] if x.get("run_type") != "aggregate"][0]
print("{:.1f} {} per frame, {:.2f} heap allocations per frame".format(
    b["real_time"], b["time_unit"].replace("us", "µs"), b["allocs_per_frame"]))
' "$work/rain.json")
fi

printf '%-52s %s\n' \
  "start-up to the login panel (new data directory)" "$login" \
  "start-up to the main screen (returning player)" "$main" \
  "resident memory on the main screen" "$memory" \
  "main screen logic in a coin rain (BM_CoinRainFrame/0)" "$rain"
