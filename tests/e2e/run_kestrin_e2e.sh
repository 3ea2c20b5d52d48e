#!/usr/bin/env bash
# Runs the Kestrin end-to-end driver in Wine's virtual desktop against a private copy of Kestrin.exe and a small
# folder of fixture icons and modules; prints the driver's log and leaves PNG screenshots in screenshots/ beside
# BUILD_DIR (build/screenshots/ for build/win32).
#   run_kestrin_e2e.sh BUILD_DIR KESTRIN_EXE DRIVER_EXE
set -uo pipefail
build=$(cd "${1:?usage: run_kestrin_e2e.sh BUILD_DIR KESTRIN_EXE DRIVER_EXE}" && pwd)
kestrin=${2:?}
driver=${3:?}
root=$(cd "$(dirname "$0")/../.." && pwd)
shots="$(dirname "$build")/screenshots"
work="$build/e2e_kestrin"

started_env=
if [ -z "${WINEPREFIX:-}" ]; then
  source "$root/scripts/wine-env.sh" "$build"
  started_env=1
fi

rm -rf "$work"
mkdir -p "$work/search" "$shots"
cp "$kestrin" "$work/Kestrin.exe"
for f in main.ico app.ico ten.ico icons32.dll; do cp "$build/fixtures/$f" "$work/search/"; done
rm -f "$shots"/kestrin_*.bmp "$shots"/kestrin_e2e.log

wine explorer /desktop=KestrinE2E,1280x1024 "$driver" "$(winepath -w "$work/Kestrin.exe")" \
  "$(winepath -w "$work/search")" "$(winepath -w "$shots")" </dev/null >/dev/null 2>&1 &
wine_pid=$!

log="$shots/kestrin_e2e.log"
for _ in $(seq 1 600); do
  grep -qE '^(PASS|FAIL): ' "$log" 2>/dev/null && break
  sleep 1
done
wait "$wine_pid" 2>/dev/null
cat "$log" 2>/dev/null || echo "kestrin_e2e: no log written" >&2

for bmp in "$shots"/kestrin_*.bmp; do
  [ -f "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
ls "$shots"/kestrin_*.png 2>/dev/null | sed 's/^/screenshot: /'

[ -n "$started_env" ] && wine-env-stop
grep -q '^PASS: ' "$log" 2>/dev/null
