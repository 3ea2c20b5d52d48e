#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and starts Kestrin under Wine. With a display (DISPLAY set and
# reachable) Kestrin opens there and the script waits until it is closed. Without one, a virtual display is started,
# Kestrin runs in Wine's virtual desktop, and once its window is up a screenshot is saved in build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
scripts/build.sh win32 Kestrin >/dev/null
had_display=
[ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && had_display=1
source scripts/wine-env.sh build
trap wine-env-stop EXIT
kestrin=build/win32/kestrin/Kestrin.exe

if [ -n "$had_display" ]; then
  echo "run.sh: starting Kestrin on $DISPLAY" >&2
  wine "$kestrin"
  exit 0
fi

echo "run.sh: no display; running Kestrin in Wine's virtual desktop on $DISPLAY" >&2
wine explorer /desktop=Kestrin,1280x1024 "$kestrin" </dev/null >/dev/null 2>&1 &
# Wine's virtual desktop shows the program's top-level windows as X windows of their own: wait for the main one.
for _ in $(seq 1 90); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Kestrin - 1.00"' && break
  sleep 1
done
sleep 3
mkdir -p build/screenshots
shot=build/screenshots/kestrin_run.png
import -window root "$shot"
echo "run.sh: screenshot of the running Kestrin saved in $root/$shot" >&2
