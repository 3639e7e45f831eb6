#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGUMENTS...]: runs a Windows program under wine
# in the prefix PREFIX, making the prefix first if it is not there yet.
# wine-run.sh PREFIX --stop: stops that prefix's wineserver (and only it).
# Parallel callers wait on a lock while one of them makes the prefix.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ "${1:-}" = --stop ]; then
  [ -d "$prefix" ] && wineserver -k 2>/dev/null || true
  exit 0
fi
if [ ! -f "$prefix/.made" ]; then
  mkdir -p "$(dirname "$prefix")"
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
exec wine "$@"
