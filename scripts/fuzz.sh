#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) and runs fuzz_ico, fuzz_pe,
# fuzz_archive and fuzz_layout_record in parallel for SECONDS each. Crashing inputs land in
# fuzz/regressions/<target>/ (replayed by the unit tests); the growing corpus stays in the build tree.
#   Usage: scripts/fuzz.sh SECONDS        FUZZ_BUILD_DIR overrides the build folder (default build/fuzz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz.sh SECONDS}
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;; esac
dir=${FUZZ_BUILD_DIR:-$root/build/fuzz}
targets=(fuzz_ico fuzz_pe fuzz_archive fuzz_layout_record)

if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DICONS_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C "$dir" -j2 "${targets[@]}" fuzz_seeds

# Module seeds carry a large PNG image; capping the input size keeps the PE target fast (10x) and its resource
# trees intact in the smaller seed modules.
declare -A extra=([fuzz_ico]="" [fuzz_pe]="-max_len=65536" [fuzz_archive]="" [fuzz_layout_record]="")
declare -A pids
for target in "${targets[@]}"; do
  corpus="$dir/corpus/$target"
  crashes="$root/fuzz/regressions/$target"
  mkdir -p "$corpus" "$crashes"
  # New inputs go to the first folder only; the seeds and the kept crashes are read as extra corpora.
  # shellcheck disable=SC2086
  "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${extra[$target]} \
    -artifact_prefix="$crashes/" "$corpus" "$dir/seeds/$target" "$crashes" >"$dir/$target.log" 2>&1 &
  pids[$target]=$!
done

status=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then
    result="no crash"
  else
    result="FAILED (inputs kept in fuzz/regressions/$target/)"
    status=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/$target.log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$dir/$target.log" | tail -1 || true)
  echo "$target: $result; $runs runs, ${cov:-cov: ?}; corpus $(ls "$dir/corpus/$target" | wc -l) files; log $dir/$target.log"
done
exit $status
