#!/bin/sh
# compare.sh BUILD [--pairs N]: decode_time of the Linux tree (BUILD) and of
# the Windows tree (BUILD/windows, under wine in a prefix of its own) over the
# demo banner, each picture the window shows at start and the window icon, and
# the start pictures' stored pixels; run in turns, Linux then Windows, N times
# (5 by default). Prints, per file, the median over the pairs of each side's
# median (microseconds per decode) and Windows / Linux. With --first, each
# file's first decode in a process of its own, as the program decodes a
# banner once in a while with none of the memory of a decode before it.
set -eu
build=$(realpath "$1")
shift
pairs=5
first=
while [ $# -gt 0 ]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --first) first=--first; shift ;;
    *) echo "usage: $0 BUILD [--pairs N] [--first]" >&2; exit 2 ;;
  esac
done
root=$(cd "$(dirname "$0")/../.." && pwd)
linux=$build/bench/decode/decode_time
windows=$build/windows/bench/decode/decode_time.exe
for program in "$linux" "$windows"; do
  [ -x "$program" ] || { echo "no $program: make build windows first" >&2; exit 1; }
done
files="$root/tools/demo/banner.gif"
for name in tip_strip.png risk_strip.png hand.png support_page.jpg fund_flow_panel.jpg logo.jpg; do
  files="$files $root/assets/$name"
done
files="$files $root/assets/window_icon.ico $build/windows/assets/stored/*.pixels"
wine_files=$(for f in $files; do printf 'Z:%s ' "$f"; done)
prefix=$build/windows/bench/decode/wineprefix
work=$(mktemp -d)
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
i=0
while [ $i -lt "$pairs" ]; do
  i=$((i + 1))
  if [ -n "$first" ]; then
    for f in $files; do
      "$linux" --first "$f" >>"$work/linux.$i"
      "$root/cmake/wine-run.sh" "$prefix" "$windows" --first "Z:$f" >>"$work/windows.$i"
    done
  else
    # shellcheck disable=SC2086
    "$linux" $files >"$work/linux.$i"
    # shellcheck disable=SC2086
    "$root/cmake/wine-run.sh" "$prefix" "$windows" $wine_files >"$work/windows.$i"
  fi
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-28s %10s %10s %8s\n' file "linux us" "wine us" ratio
cut -f1 "$work/linux.1" | while read -r name; do
  l=$(cat "$work"/linux.* | awk -v n="$name" '$1 == n { print $2 }' | median)
  w=$(cat "$work"/windows.* | awk -v n="$name" '$1 == n { print $2 }' | median)
  awk -v n="$name" -v l="$l" -v w="$w" 'BEGIN { printf "%-28s %10s %10s %8.2f\n", n, l, w, w / l }'
done
