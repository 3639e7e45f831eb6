#!/bin/sh
# compare.sh BUILD [--pairs N]: decode_time of the Linux tree (BUILD) and of
# the Windows tree (BUILD/windows, under wine in a prefix of its own) over the
# demo banner, each picture the window shows at start and the window icon, and
# the start pictures' stored pixels; run in turns, Linux then Windows, N times
# (5 by default). Prints, per file, the median over the pairs of each side's
# median (microseconds per decode) and Windows / Linux.
set -eu
build=$(realpath "$1")
shift
pairs=5
[ "${1:-}" = --pairs ] && pairs=$2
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
  # shellcheck disable=SC2086
  "$linux" $files >"$work/linux.$i"
  # shellcheck disable=SC2086
  "$root/cmake/wine-run.sh" "$prefix" "$windows" $wine_files >"$work/windows.$i"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
printf '%-28s %10s %10s %8s\n' file "linux us" "wine us" ratio
cut -f1 "$work/linux.1" | while read -r name; do
  l=$(cat "$work"/linux.* | awk -v n="$name" '$1 == n { print $2 }' | median)
  w=$(cat "$work"/windows.* | awk -v n="$name" '$1 == n { print $2 }' | median)
  awk -v n="$name" -v l="$l" -v w="$w" 'BEGIN { printf "%-28s %10s %10s %8.2f\n", n, l, w, w / l }'
done
