#!/usr/bin/env bash
# Runs the Brontel end-to-end driver in Wine's virtual desktop against a private copy of Brontel.exe and a fixture
# folder on the user's desktop (a module, an icon file, the module without extension, a text file, a folder), with a
# private copy of Kestrin.exe run beside it; prints the driver's log and leaves PNG screenshots in screenshots/ beside
# BUILD_DIR.
#   run_brontel_e2e.sh BUILD_DIR BRONTEL_EXE KESTRIN_EXE DRIVER_EXE
set -uo pipefail
build=$(cd "${1:?usage: run_brontel_e2e.sh BUILD_DIR BRONTEL_EXE KESTRIN_EXE DRIVER_EXE}" && pwd)
brontel=${2:?}
kestrin=${3:?}
driver=${4:?}
root=$(cd "$(dirname "$0")/../.." && pwd)
shots="$(dirname "$build")/screenshots"
work="$build/e2e_brontel"
name=brontel_e2e_files

started_env=
if [ -z "${WINEPREFIX:-}" ]; then
  source "$root/scripts/wine-env.sh" "$build"
  started_env=1
fi

desktop=$(winepath -u "$(wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')\\Desktop" 2>/dev/null)
fixture="$desktop/$name"
rm -rf "$work" "$fixture"
mkdir -p "$work" "$fixture" "$shots"
cp "$brontel" "$work/Brontel.exe"
cp "$kestrin" "$work/Kestrin.exe"
cp "$build/fixtures/icons32.dll" "$fixture/mod.dll"
cp "$build/fixtures/icons32.dll" "$fixture/modcopy"
cp "$build/fixtures/main.ico" "$fixture/main.ico"
echo "not an icon" >"$fixture/notes.txt"
mkdir -p "$fixture/sub"
rm -f "$shots"/brontel_*.bmp "$shots"/brontel_*.png "$shots"/brontel_e2e.log

wine explorer /desktop=BrontelE2E,1280x1024 "$driver" "$(winepath -w "$work/Brontel.exe")" \
  "$(winepath -w "$work/Kestrin.exe")" "$name" \
  "$(winepath -w "$shots")" </dev/null >/dev/null 2>&1 &
wine_pid=$!

log="$shots/brontel_e2e.log"
for _ in $(seq 1 600); do
  grep -qE '^(PASS|FAIL): ' "$log" 2>/dev/null && break
  sleep 1
done
wait "$wine_pid" 2>/dev/null
cat "$log" 2>/dev/null || echo "brontel_e2e: no log written" >&2

for bmp in "$shots"/brontel_*.bmp; do
  [ -f "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
ls "$shots"/brontel_*.png 2>/dev/null | sed 's/^/screenshot: /'
rm -rf "$fixture"

[ -n "$started_env" ] && wine-env-stop
grep -q '^PASS: ' "$log" 2>/dev/null
