#!/usr/bin/env bash
# Times `icontool extract --images` over a Windows folder (e.g. a Wine prefix's drive_c/windows), then checks every
# written file: read back by icontool with the source image's size, depth and byte count, PNG files decoded by
# ImageMagick's identify with the same size.
#   Usage: bench/extract_bench.sh [--icontool PATH] [--runs N] [--png] WINDOWS_DIR
#   Without --icontool a release build is made in build/bench. --png also converts bitmap images to PNG.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
icontool=
runs=5
png=
usage() { sed -n '5,6s/^# \{0,1\}//p' "$0" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --icontool) icontool=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --png) png=--png; shift ;;
    -h | --help) usage ;;
    -*) echo "extract_bench: unknown option $1" >&2; usage ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || usage
tree=$1
[ -d "$tree" ] || { echo "extract_bench: $tree is not a directory" >&2; exit 2; }
case "$runs" in '' | *[!0-9]* | 0) echo "extract_bench: --runs takes a positive number" >&2; exit 2 ;; esac
[ -x /usr/bin/time ] || { echo "extract_bench: /usr/bin/time (GNU time) is needed" >&2; exit 2; }
command -v identify >/dev/null || { echo "extract_bench: ImageMagick's identify is needed" >&2; exit 2; }

if [ -z "$icontool" ]; then
  build="$root/build/bench"
  [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  ninja -C "$build" -j2 icontool >/dev/null
  icontool="$build/tools/icontool"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One warm-up run (which also warms the page cache), then $runs timed runs into a fresh folder each.
"$icontool" extract --images $png -o "$work/warm" "$tree" >/dev/null 2>&1 || true
rm -rf "$work/warm"
: >"$work/times"
peak=0
for i in $(seq "$runs"); do
  /usr/bin/time -v "$icontool" extract --images $png -o "$work/run$i" "$tree" >/dev/null 2>"$work/time" || true
  awk -F': ' '/Elapsed \(wall clock\)/ {
                n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' \
    "$work/time" >>"$work/times"
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
  [ "$rss" -gt "$peak" ] && peak=$rss
  rm -rf "$work/run$i"
done
written_count() { find "$1" -type f | wc -l; }

# The checked run: -v prints each image's list columns and the written path.
"$icontool" extract --images $png -v -o "$work/out" "$tree" >"$work/written" 2>"$work/errors" || true
files=$(written_count "$work/out")
pngs=$(find "$work/out" -name '*.png' | wc -l)
sort -n "$work/times" | awk -v runs="$runs" -v files="$files" -v pngs="$pngs" -v peak="$peak" '
  { t[NR] = $1 }
  END { printf "extract --images: wall min %.2f s  median %.2f s  max %.2f s over %d runs; %d files written (%d png); peak RSS %.1f MiB\n",
               t[1], t[int((NR + 1) / 2)], t[NR], runs, files, pngs, peak / 1024 }'
echo "sources not read (named on stderr): $(wc -l <"$work/errors")"

# .ico outputs: listed by icontool as one image with the source's width, height, depth, bytes and format.
"$icontool" list "$work/out" 2>/dev/null | awk -F'\t' '{ print $1 "\t" $4 "\t" $5 "\t" $6 "\t" $7 "\t" $8 }' | sort >"$work/readback"
awk -F'\t' '$9 ~ /\.ico$/ { print $9 "\t" $4 "\t" $5 "\t" $6 "\t" $7 "\t" $8 }' "$work/written" | sort >"$work/expected"
ico_count=$(wc -l <"$work/expected")
if ! cmp -s "$work/readback" "$work/expected"; then
  echo "MISMATCH: .ico files read back differently:" >&2
  diff "$work/expected" "$work/readback" | head -20 >&2
  exit 1
fi
echo "read back: $ico_count .ico files with the source's size, depth and byte count"

# .png outputs: a PNG-compressed source is written as its own bytes (same byte count); every PNG decodes to the
# source's size.
bad=0
while IFS=$'\t' read -r _ _ _ width height _ bytes format path; do
  case "$path" in *.png) ;; *) continue ;; esac
  size=$(identify -format '%wx%h' png:- <"$path" 2>/dev/null) || size=
  if [ "$size" != "${width}x${height}" ]; then
    echo "MISMATCH: $path decodes to '$size', source ${width}x${height}" >&2
    bad=$((bad + 1))
  elif [ "$format" = png ] && [ "$(stat -c %s "$path")" != "$bytes" ]; then
    echo "MISMATCH: $path holds $(stat -c %s "$path") bytes, source $bytes" >&2
    bad=$((bad + 1))
  fi
done <"$work/written"
[ "$bad" -eq 0 ] || exit 1
echo "decoded by identify: $pngs .png files with the source's size"
