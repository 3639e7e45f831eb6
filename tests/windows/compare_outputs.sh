#!/bin/sh
# compare_outputs.sh NAME LINUX_COMMAND... -- WINDOWS_COMMAND...
# Runs both commands, keeps their standard output as NAME.linux and
# NAME.windows in the current folder, and fails unless the two are the same
# bytes. Prints the figures of both and the first lines that differ.
set -eu
name=$1
shift
linux_cmd=""
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  linux_cmd="$linux_cmd '$1'"
  shift
done
[ $# -gt 0 ] || { echo "usage: $0 NAME LINUX_COMMAND... -- WINDOWS_COMMAND..." >&2; exit 2; }
shift
eval "$linux_cmd" >"$name.linux"
"$@" >"$name.windows"
for side in linux windows; do
  echo "$name.$side: $(wc -l <"$name.$side") lines, $(wc -c <"$name.$side") bytes, sha256 $(sha256sum <"$name.$side" | cut -c1-16)"
done
[ -s "$name.linux" ] || { echo "the Linux output is empty" >&2; exit 1; }
if cmp -s "$name.linux" "$name.windows"; then
  echo "identical"
  exit 0
fi
if tr -d '\r' <"$name.windows" | cmp -s "$name.linux" -; then
  echo "differ only in line ends: the Windows program writes its standard output in text mode" >&2
  exit 1
fi
echo "lines that differ: $(diff "$name.linux" "$name.windows" | grep -c '^<' || true); the first:"
diff "$name.linux" "$name.windows" | head -40
exit 1
