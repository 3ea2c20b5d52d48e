#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and starts one under Wine: `run.sh [brontel|kestrin]` (Brontel
# when none is named). With a display (DISPLAY set and reachable) the program opens there and the script waits until
# it is closed. Without one, a virtual display is started, the program runs in Wine's virtual desktop, and once its
# window is up a screenshot is saved in build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
program=$(printf '%s' "${1:-brontel}" | tr '[:upper:]' '[:lower:]')
case "$program" in
  brontel) target=Brontel; exe=build/win32/brontel/Brontel.exe; caption='"Brontel"' ;;
  kestrin) target=Kestrin; exe=build/win32/kestrin/Kestrin.exe; caption='"Kestrin - 1.00"' ;;
  *) echo "usage: run.sh [brontel|kestrin]" >&2; exit 2 ;;
esac
bash scripts/setup.sh
scripts/build.sh win32 "$target" >/dev/null
had_display=
[ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1 && had_display=1
source scripts/wine-env.sh build
trap wine-env-stop EXIT

if [ -n "$had_display" ]; then
  echo "run.sh: starting $target on $DISPLAY" >&2
  wine "$exe"
  exit 0
fi

echo "run.sh: no display; running $target in Wine's virtual desktop on $DISPLAY" >&2
wine explorer /desktop="$target",1280x1024 "$exe" </dev/null >/dev/null 2>&1 &
# Wine's virtual desktop shows the program's top-level windows as X windows of their own: wait for the main one.
for _ in $(seq 1 90); do
  xwininfo -root -tree 2>/dev/null | grep -q "$caption" && break
  sleep 1
done
sleep 3
mkdir -p build/screenshots
shot=build/screenshots/${program}_run.png
import -window root "$shot"
echo "run.sh: screenshot of the running $target saved in $root/$shot" >&2
