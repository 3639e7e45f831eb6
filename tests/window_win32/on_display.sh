#!/bin/sh
# on_display.sh COMMAND...: runs COMMAND with DISPLAY set to an Xvfb of its
# own, which is stopped afterwards; COMMAND's exit code is the script's.
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
i=0
while [ ! -s "$dir/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start" >&2
  kill $xvfb 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
DISPLAY=:$(cat "$dir/display")
export DISPLAY
"$@"
code=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$dir"
exit $code
