#!/usr/bin/env bash
# Sets up the machine, builds every target and runs every test: native unit tests, the same under address and
# undefined-behaviour sanitizers, and the Windows tests under Wine (32-bit, then the 64-bit build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

status=0
run_ctest() { ctest --test-dir "$1" --output-on-failure --no-tests=error || status=1; }

echo "== native"
scripts/build.sh native
run_ctest build/native

echo "== native, sanitizers"
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest build/asan

echo "== win32 under Wine"
scripts/build.sh win32
scripts/build.sh win64
source scripts/wine-env.sh build
trap wine-env-stop EXIT
run_ctest build/win32
echo "== win64 under wine64"
run_ctest build/win64
wine-env-stop
trap - EXIT

if [ $status -ne 0 ]; then echo "test.sh: some tests failed" >&2; fi
exit $status
