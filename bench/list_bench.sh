#!/usr/bin/env bash
# Times `icontool list` over a Windows folder (e.g. a Wine prefix's drive_c/windows) and over its largest module:
# wall time of several runs, images listed, peak memory.
#   Usage: bench/list_bench.sh [--icontool PATH] [--runs N] [--reference "CMD"] WINDOWS_DIR
#   Without --icontool a release build is made in build/bench. --reference times CMD given the same files as
#   arguments (through xargs); nothing is installed for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icontool=
runs=5
reference=
usage() { sed -n '4,6s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --icontool) icontool=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --reference) reference=${2:?}; shift 2 ;;
    -h | --help) usage ;;
    -*) echo "list_bench: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
tree=$1
[ -d "$tree" ] || { echo "list_bench: $tree is not a directory" >&2; exit 2; }
case "$runs" in '' | *[!0-9]* | 0) echo "list_bench: --runs takes a positive number" >&2; exit 2 ;; esac
[ -x /usr/bin/time ] || { echo "list_bench: /usr/bin/time (GNU time) is needed" >&2; exit 2; }

if [ -z "$icontool" ]; then
  build="$root/build/bench"
  [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -C "$build" -j2 icontool >/dev/null
  icontool="$build/tools/icontool"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files the tool takes from the tree, in its order (also given to a reference command).
find "$tree" -type f \( -iname '*.ico' -o -iname '*.exe' -o -iname '*.dll' -o -iname '*.ocx' -o -iname '*.scr' \) \
  -print0 | sort -z >"$work/files"
file_count=$(tr -cd '\0' <"$work/files" | wc -c)
largest=$(xargs -0 -r stat -c '%s %n' <"$work/files" | sort -n | tail -1 | cut -d' ' -f2-)

# measure NAME CMD...: one warm-up run, then $runs timed runs; prints min / median / max wall time, peak RSS of
# the runs, and the lines the command printed.
measure() {
  local name=$1
  shift
  "$@" >"$work/out" 2>/dev/null || true
  local lines
  lines=$(wc -l <"$work/out")
  : >"$work/times"
  local peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time" || true
    awk -F': ' '/Elapsed \(wall clock\)/ {
                  n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' \
      "$work/time" >>"$work/times"
    local rss
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  sort -n "$work/times" | awk -v name="$name" -v lines="$lines" -v peak="$peak" '
    { t[NR] = $1 }
    END { printf "%-34s wall min %.2f s  median %.2f s  max %.2f s   %8d lines   peak RSS %6.1f MiB\n",
                 name, t[1], t[int((NR + 1) / 2)], t[NR], lines, peak / 1024 }'
}

echo "tree: $tree ($file_count files taken, $(du -sh "$tree" 2>/dev/null | cut -f1) on disk), $runs runs each"
echo "largest file: $largest ($(stat -c %s "$largest") bytes)"
measure "icontool list TREE" "$icontool" list "$tree"
measure "icontool list LARGEST" "$icontool" list "$largest"
# The largest file that has images at all (the largest module may have no icons).
largest_listed=$({ "$icontool" list "$tree" 2>/dev/null || true; } | cut -f1 | uniq | tr '\n' '\0' | xargs -0 -r stat -c '%s %n' |
  sort -n | tail -1 | cut -d' ' -f2-)
if [ -n "$largest_listed" ]; then
  echo "largest file with images: $largest_listed ($(stat -c %s "$largest_listed") bytes)"
  measure "icontool list LARGEST-WITH-IMAGES" "$icontool" list "$largest_listed"
fi
if [ -n "$reference" ]; then
  export reference
  measure "reference over the same files" sh -c 'xargs -0 -r $reference <"$1"' sh "$work/files"
  measure "reference over the largest file" sh -c '$reference "$1"' sh "$largest"
fi
