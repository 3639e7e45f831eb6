#!/bin/sh
# on_display.sh [--dpi N] WINE_RUN PREFIX PROGRAM [ARGUMENTS...]: runs a
# Windows program under wine (WINE_RUN, cmake/wine-run.sh) in PREFIX with
# DISPLAY set to an Xvfb of its own; with --dpi, the prefix's screen scale
# is N dots per inch (96 is 100 %) for programs aware of it. The prefix is the test's own: wine's desktop belongs to the
# prefix's wineserver and opens on the display of the first program it
# serves, so a prefix shared with tests that have no display would give no
# window here. The wineserver and the Xvfb are stopped afterwards; the
# program's exit code is the script's.
set -u
dpi=
if [ "$1" = --dpi ]; then
  dpi=$2
  shift 2
fi
run=$1
prefix=$2
shift 2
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
if [ -n "$dpi" ] && ! "$run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels \
  /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1; then
  echo "the screen scale could not be set" >&2
  "$run" "$prefix" --stop
  kill $xvfb 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
"$run" "$prefix" "$@"
code=$?
"$run" "$prefix" --stop
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
rm -rf "$dir"
exit $code
