#!/bin/sh
# compare_outputs.sh NAME KNOWN LINUX_COMMAND... -- WINDOWS_COMMAND...
# Runs both commands, keeps their standard output as NAME.linux and
# NAME.windows in the current folder, and compares them line by line. The
# lines that differ must be exactly those listed in the file KNOWN (line
# numbers, one a line; # starts a comment): a new difference fails, and so
# does a listed one that is gone, so the list stays true. Every differing
# line is printed, listed or not.
set -eu
name=$1
known=$2
shift 2
linux_cmd=""
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  linux_cmd="$linux_cmd '$1'"
  shift
done
[ $# -gt 0 ] || { echo "usage: $0 NAME KNOWN LINUX_COMMAND... -- WINDOWS_COMMAND..." >&2; exit 2; }
shift
linux_program=$(eval "set -- $linux_cmd" && echo "$1")
if [ ! -x "$linux_program" ]; then
  echo "no $linux_program: build the Linux tree first (make build)" >&2
  exit 1
fi
eval "$linux_cmd" >"$name.linux"
"$@" >"$name.windows"
for side in linux windows; do
  echo "$name.$side: $(wc -l <"$name.$side") lines, $(wc -c <"$name.$side") bytes"
done
[ -s "$name.linux" ] || { echo "the Linux output is empty" >&2; exit 1; }
if ! tr -d '\r' <"$name.windows" | cmp -s - "$name.windows"; then
  echo "the Windows output has CR bytes: its standard output is in text mode" >&2
  exit 1
fi
if [ "$(wc -l <"$name.linux")" -ne "$(wc -l <"$name.windows")" ]; then
  echo "the outputs have different numbers of lines" >&2
  exit 1
fi
awk 'NR == FNR { line[FNR] = $0; next } line[FNR] != $0 { print FNR }' \
  "$name.linux" "$name.windows" | sort -n >"$name.differing"
sed -e 's/#.*//' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]//g' "$known" | sort -n >"$name.known"
echo "lines that differ: $(wc -l <"$name.differing") (listed as known: $(wc -l <"$name.known"))"
while read -r n; do
  echo "line $n:"
  sed -n "${n}p" "$name.linux" | sed 's/^/  linux:   /'
  sed -n "${n}p" "$name.windows" | sed 's/^/  windows: /'
done <"$name.differing"
if ! cmp -s "$name.differing" "$name.known"; then
  echo "the differing lines are not those listed in $known:" >&2
  diff "$name.known" "$name.differing" | sed -n 's/^> /  differs, not listed: line /p; s/^< /  listed, no longer differs: line /p' >&2
  exit 1
fi
if [ ! -s "$name.differing" ] && ! cmp -s "$name.linux" "$name.windows"; then
  echo "the outputs differ outside their lines (the last line's end)" >&2
  exit 1
fi
echo "no difference beyond the known ones"
