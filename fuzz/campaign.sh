#!/usr/bin/env bash
# Runs every libFuzzer harness of the fuzz preset in parallel for a while,
# each from a private copy of its seeds (the committed corpus and the built
# seeds its smoke test replays), and reports the ones that found something.
# Usage: fuzz/campaign.sh [seconds per harness, default 600] [parallel jobs, default nproc]
set -euo pipefail
seconds=${1:-600}
jobs=${2:-$(nproc)}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz > /dev/null
out="$top/build/fuzz/campaign"
mkdir -p "$out"

run_one() {
  local name=$1 seconds=$2 out=$3 top=$4
  local corpus="$out/corpus/$name" artifacts="$out/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  # The smoke test's arguments are the seeds.
  ctest --test-dir "$top/build/fuzz/fuzz" -R "^fuzz_smoke_${name}\$" --show-only=json-v1 |
    python3 -c 'import json, sys
for test in json.load(sys.stdin)["tests"]:
    print("\n".join(test["command"][1:]))' |
    while read -r seed; do cp "$seed" "$corpus/" 2>/dev/null || true; done
  if "$top/build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=4096 \
      -max_len=65536 -report_slow_units=30 -artifact_prefix="$artifacts/" "$corpus" \
      > "$out/$name.log" 2>&1; then
    echo "clean: $name"
  else
    echo "FOUND: $name (see $out/$name.log and $artifacts)"
  fi
}
export -f run_one

ls build/fuzz/fuzz | sed -n 's/^fuzz_//p' |
  xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out" "$top"
