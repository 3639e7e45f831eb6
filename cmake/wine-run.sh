#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]
#   Runs a Windows program under wine in the prefix PREFIX, making the prefix
#   first if it is not there yet, on the prefix's X display if it has one.
# wine-run.sh PREFIX --start
#   Starts an X display of the prefix's own (Xvfb, 1280x1024, 96 dpi; wine
#   cannot make a window without one), then makes the prefix.
# wine-run.sh PREFIX --stop
#   Stops that prefix's wineserver and its X display, and nothing else.
# Parallel callers wait on a lock while one of them makes the prefix.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
display_file="$prefix.display"
xvfb_pid_file="$prefix.xvfb-pid"

start_display() {
  if [ -f "$xvfb_pid_file" ] && kill -0 "$(cat "$xvfb_pid_file")" 2>/dev/null; then
    return 0
  fi
  rm -f "$display_file" "$xvfb_pid_file"
  # Detached from the caller's output, so that ctest does not wait for it.
  setsid Xvfb -displayfd 5 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    5>"$display_file.new" </dev/null >"$prefix.xvfb.log" 2>&1 &
  echo $! >"$xvfb_pid_file"
  tries=0
  until [ -s "$display_file.new" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$(cat "$xvfb_pid_file")" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$prefix.xvfb.log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo ":$(head -n1 "$display_file.new")" >"$display_file"
  rm -f "$display_file.new"
}

case "${1:-}" in
  --stop)
    if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -f "$xvfb_pid_file" ]; then
      kill "$(cat "$xvfb_pid_file")" 2>/dev/null || true
      rm -f "$xvfb_pid_file" "$display_file"
    fi
    exit 0
    ;;
  --start)
    start_display
    shift
    ;;
esac

if [ -f "$display_file" ]; then
  DISPLAY=$(cat "$display_file")
  export DISPLAY
fi
if [ ! -f "$prefix/.made" ]; then
  (
    flock 9
    if [ ! -f "$prefix/.made" ]; then
      rm -rf "$prefix"
      wineboot --init >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.made"
    fi
  ) 9>"$prefix.lock"
fi
[ $# -eq 0 ] && exit 0
exec wine "$@"
