#!/usr/bin/env bash
# Runs search_bench.exe (Kestrin's search pipeline, timed by phase) under Wine over the prefix's C:\windows and
# over a generated tree of 50,000 and 100,000 files, printing its figures.
#   Usage: bench/search_bench.sh [--build DIR] [--runs N] [--checkpoint ENTRIES] [--reference "CMD"]
#   --build: the win32 build directory (default build/bench-win32; configured as Release when new).
#   --reference: also times CMD given the same candidate files as arguments (through xargs); nothing is installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-win32"
runs=1
checkpoint=25000
reference=
usage() { sed -n '4,6s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --checkpoint) checkpoint=${2:?}; shift 2 ;;
    --reference) reference=${2:?}; shift 2 ;;
    -h | --help) usage ;;
    *) echo "search_bench: unknown argument $1" >&2; usage ;;
  esac
done
case "$runs" in '' | *[!0-9]* | 0) echo "search_bench: --runs takes a positive number" >&2; exit 2 ;; esac
case "$checkpoint" in '' | *[!0-9]*) echo "search_bench: --checkpoint takes a number" >&2; exit 2 ;; esac

# The program and the fixture modules and icon files the tree is made from.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win32.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" -j2 search_bench fixtures >/dev/null
bench_exe="$build/bench/search_bench.exe"
fixtures="$build/fixtures"

# The generated tree, made once: two halves of 50,000 files each (1000 leaf folders of 50 files, three levels
# deep). Mostly small non-icon files; every 100th file an icon file, every 500th a copy of a fixture module and
# every 1000th a non-module with a module extension.
tree="$root/build/bench-tree"
tree_stamp="$root/build/bench-tree.stamp"
tree_layout="v1 2x50000"
if [ "$(cat "$tree_stamp" 2>/dev/null)" != "$tree_layout" ]; then
  echo "search_bench: generating $tree (100,000 files, once)" >&2
  rm -rf "$tree" "$tree_stamp"
  python3 - "$tree" "$fixtures" <<'EOF'
import os, random, shutil, sys
tree, fixtures = sys.argv[1], sys.argv[2]
icons = ["one.ico", "two.ico", "ten.ico", "app.ico", "lang_us.ico", "lang_de.ico", "main.ico"]
modules = ["icons32.dll", "app32.exe", "languages32.dll", "icons64.dll", "broken32.dll"]
other = [".txt", ".dat", ".htm", ".cfg", ".log", ".xml", ".bin", ".ini"]
fake = [".dll", ".exe", ".ocx", ".scr"]
rng = random.Random(11)
for half in ("a", "b"):
    n = 0
    for top in range(10):
        for mid in range(10):
            for leaf in range(10):
                folder = os.path.join(tree, half, f"d{top}", f"m{mid}", f"leaf{leaf}")
                os.makedirs(folder)
                for _ in range(50):
                    n += 1
                    if n % 1000 == 0:
                        with open(os.path.join(folder, f"fake{n}{fake[(n // 1000) % len(fake)]}"), "wb") as f:
                            f.write(rng.randbytes(rng.randint(0, 2048)))
                    elif n % 500 == 0:
                        name = modules[(n // 500) % len(modules)]
                        shutil.copyfile(os.path.join(fixtures, name), os.path.join(folder, f"m{n}_{name}"))
                    elif n % 100 == 0:
                        name = icons[(n // 100) % len(icons)]
                        shutil.copyfile(os.path.join(fixtures, name), os.path.join(folder, f"i{n}_{name}"))
                    else:
                        with open(os.path.join(folder, f"f{n}{other[n % len(other)]}"), "wb") as f:
                            f.write(rng.randbytes(rng.randint(0, 1500)))
EOF
  echo "$tree_layout" >"$tree_stamp"
fi

# The environment script is not written for `set -e` (a new prefix's set-up steps may answer non-zero).
set +e
# shellcheck source=/dev/null
source "$root/scripts/wine-env.sh" "$build"
set -e
work=$(mktemp -d)
trap 'wine-env-stop; rm -rf "$work"' EXIT

# run LABEL UNIX_FOLDER: the benchmark over the folder (as its Windows path), then the reference command if any.
run() {
  local label=$1 folder=$2
  local winfolder
  winfolder=$(winepath -w "$folder" 2>/dev/null)
  for i in $(seq "$runs"); do
    echo "== $label, run $i of $runs"
    wine "$bench_exe" "$winfolder" "$checkpoint" </dev/null | tr -d '\r'
  done
  if [ -n "$reference" ]; then
    find "$folder" -type f \( -iname '*.ico' -o -iname '*.exe' -o -iname '*.dll' -o -iname '*.ocx' -o -iname '*.scr' \) \
      -print0 | sort -z >"$work/files"
    /usr/bin/time -f '%e %M' -o "$work/time" sh -c 'xargs -0 -r '"$reference"' <"$1" >/dev/null 2>&1' _ "$work/files" || true
    read -r seconds peak <"$work/time"
    echo "reference ($reference) over the $(tr -cd '\0' <"$work/files" | wc -c) candidates: wall $seconds s," \
      "peak RSS $((peak / 1024)) MiB"
  fi
}

run "(a) the prefix's C:\\windows" "$WINEPREFIX/drive_c/windows"
run "(b1) generated tree, 50,000 files" "$tree/a"
run "(b2) generated tree, 100,000 files" "$tree"
