#!/usr/bin/env bash
# Sets up the machine, builds the Windows programs and runs the main job under Wine: `icontool list` over a real
# module of the Wine prefix (shell32.dll), printing every icon image it holds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
scripts/build.sh win32 icontool >/dev/null
source scripts/wine-env.sh build
trap wine-env-stop EXIT
module='C:\windows\system32\shell32.dll'
echo "icontool list $module" >&2
wine build/win32/tools/icontool.exe list "$module"
