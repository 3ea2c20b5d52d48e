#!/usr/bin/env bash
# Runs search_bench.exe (Kestrin's search pipeline, timed by phase) under Wine over the prefix's C:\windows, over a
# generated tree of 50,000 and 100,000 files and over trees of 2,000, 20,000 and 50,000 icons, printing its figures.
#   Usage: bench/search_bench.sh [--build DIR] [--runs N] [--checkpoint ENTRIES] [--reference "CMD"] [--baseline REV] [--only CASES] [--awake]
#   --build: the win32 build directory (default build/bench-win32; configured as Release when new).
#   --reference: also times CMD given the same candidate files as arguments (through xargs); nothing is installed.
#   --baseline: also builds revision REV in a tree of its own and runs it on the same folders, side by side.
#   --only: the cases to run, a comma-separated list of a, b1, b2, i2k, i20k, i50k (default: all).
#   --awake: keeps every CPU busy with a lowest-priority loop while it runs (Wine's server round trips otherwise wait
#   for idle CPUs to wake, which on some virtual machines costs more than the work measured).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-win32"
runs=1
checkpoint=25000
reference=
baseline=
only=a,b1,b2,i2k,i20k,i50k
awake=
usage() { sed -n '4,10s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --checkpoint) checkpoint=${2:?}; shift 2 ;;
    --reference) reference=${2:?}; shift 2 ;;
    --baseline) baseline=${2:?}; shift 2 ;;
    --only) only=${2:?}; shift 2 ;;
    --awake) awake=1; shift ;;
    -h | --help) usage ;;
    *) echo "search_bench: unknown argument $1" >&2; usage ;;
  esac
done
wants() { case ",$only," in *",$1,"*) return 0 ;; *) return 1 ;; esac; }
case "$runs" in '' | *[!0-9]* | 0) echo "search_bench: --runs takes a positive number" >&2; exit 2 ;; esac
case "$checkpoint" in '' | *[!0-9]*) echo "search_bench: --checkpoint takes a number" >&2; exit 2 ;; esac
spinners=()
stop_spinners() { [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true; }
if [ -n "$awake" ]; then
  for _ in $(seq 1 "$(nproc)"); do nice -n 19 sh -c 'while :; do :; done' & spinners+=($!); done
  trap stop_spinners EXIT
fi

# The program and the fixture modules and icon files the tree is made from.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-win32.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" -j2 search_bench fixtures >/dev/null
bench_exe="$build/bench/search_bench.exe"
fixtures="$build/fixtures"

# The baseline: revision REV exported (git archive) and built in trees of their own, once per commit.
base_exe=
if [ -n "$baseline" ]; then
  base_sha=$(git -C "$root" rev-parse --verify "$baseline^{commit}")
  base_src="$(dirname "$build")/bench-baseline-src-${base_sha:0:12}"
  base_build="$(dirname "$build")/bench-baseline-win32-${base_sha:0:12}"
  if [ ! -f "$base_src/CMakeLists.txt" ]; then
    rm -rf "$base_src" && mkdir -p "$base_src"
    git -C "$root" archive "$base_sha" | tar -x -C "$base_src"
  fi
  if [ ! -f "$base_build/build.ninja" ]; then
    cmake -S "$base_src" -B "$base_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$base_src/cmake/toolchain-win32.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  ninja -C "$base_build" -j2 search_bench >/dev/null
  base_exe="$base_build/bench/search_bench.exe"
  echo "search_bench: baseline ${base_sha:0:12} ($baseline), current $(git -C "$root" rev-parse --short=12 HEAD) with the working tree" >&2
fi

# The icon trees of the linear cases: hard links (copies where links fail) of one fixture module of 14 images,
# 50 to a folder, for about N icons each; made once next to the build directory.
make_icon_tree() {
  local n=$1 dir="$(dirname "$build")/bench-icons-$1"
  if [ "$(cat "$dir.stamp" 2>/dev/null)" != "v1" ]; then
    rm -rf "$dir" "$dir.stamp"
    python3 - "$dir" "$fixtures/icons32.dll" "$n" <<'EOF'
import os, shutil, sys
tree, module, icons = sys.argv[1], sys.argv[2], int(sys.argv[3])
copies = (icons + 13) // 14
for i in range(copies):
    folder = os.path.join(tree, f"f{i // 50:04d}")
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, f"m{i}.dll")
    try:
        os.link(module, target)
    except OSError:
        shutil.copyfile(module, target)
EOF
    echo v1 >"$dir.stamp"
  fi
  echo "$dir"
}

# The generated tree, made once: two halves of 50,000 files each (1000 leaf folders of 50 files, three levels
# deep). Mostly small non-icon files; every 100th file an icon file, every 500th a copy of a fixture module and
# every 1000th a non-module with a module extension.
tree="$root/build/bench-tree"
tree_stamp="$root/build/bench-tree.stamp"
tree_layout="v1 2x50000"
if { wants b1 || wants b2; } && [ "$(cat "$tree_stamp" 2>/dev/null)" != "$tree_layout" ]; then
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
trap 'wine-env-stop; rm -rf "$work"; stop_spinners' EXIT

# The figures compared side by side: "name|line prefix|field|kind" (time: smaller is better, rate: larger).
compared=(
  "wall time (s)|wall time|3|time"
  "images/s|images/s|2|rate"
  "icon images|icon images|3|count"
  "candidates|candidates|2|count"
  "walk (s)|  walk|3|time"
  "extraction (s)|  extraction|2|time"
  "cache writes (s)|  cache writes|3|time"
  "grid appends (s)|  grid appends|3|time"
  "cache clear (s)|cache clear|3|time"
  "new-search clear (s)|new-search clear|3|time"
  "peak working set (MiB)|peak memory|5|count"
)

# side_by_side BASE_OUT CURRENT_OUT: each compared figure of the two outputs with the ratio.
side_by_side() {
  printf '   %-24s %12s %12s %8s\n' figure baseline current ratio
  local entry name prefix field kind b c
  for entry in "${compared[@]}"; do
    IFS='|' read -r name prefix field kind <<<"$entry"
    b=$(awk -v p="$prefix" -v f="$field" 'index($0, p) == 1 { print $f; exit }' "$1")
    c=$(awk -v p="$prefix" -v f="$field" 'index($0, p) == 1 { print $f; exit }' "$2")
    [ -n "$b" ] && [ -n "$c" ] || continue
    awk -v n="$name" -v b="$b" -v c="$c" -v k="$kind" 'BEGIN {
      r = "-"
      if (k == "time" && c > 0) r = sprintf("%.2fx", b / c)
      if (k == "rate" && b > 0) r = sprintf("%.2fx", c / b)
      printf "   %-24s %12s %12s %8s\n", n, b, c, r }'
  done
}

# run LABEL UNIX_FOLDER: the benchmark over the folder (as its Windows path), then the reference command if any.
run() {
  local label=$1 folder=$2
  local winfolder
  winfolder=$(winepath -w "$folder" 2>/dev/null)
  for i in $(seq "$runs"); do
    echo "== $label, run $i of $runs"
    if [ -n "$base_exe" ]; then
      wine "$base_exe" "$winfolder" "$checkpoint" </dev/null | tr -d '\r' >"$work/base"
      wine "$bench_exe" "$winfolder" "$checkpoint" </dev/null | tr -d '\r' >"$work/current"
      cat "$work/current"
      echo "-- side by side with the baseline (ratio: baseline over current for times, current over baseline for rates)"
      side_by_side "$work/base" "$work/current"
    else
      wine "$bench_exe" "$winfolder" "$checkpoint" </dev/null | tr -d '\r'
    fi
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

if wants a; then run "(a) the prefix's C:\\windows" "$WINEPREFIX/drive_c/windows"; fi
if wants b1; then run "(b1) generated tree, 50,000 files" "$tree/a"; fi
if wants b2; then run "(b2) generated tree, 100,000 files" "$tree"; fi
if wants i2k; then run "(c1) 2,000 icons: one module of 14 images, 50 copies to a folder" "$(make_icon_tree 2000)"; fi
if wants i20k; then run "(c2) 20,000 icons" "$(make_icon_tree 20000)"; fi
if wants i50k; then run "(c3) 50,000 icons" "$(make_icon_tree 50000)"; fi
