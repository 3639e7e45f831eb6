#!/usr/bin/env bash
# The real program against a minimal-window baseline, whole processes on a
# private Xvfb, with the demo content server on the port the build's banner
# address names (so the banner arrives and animates, as in use).
#   bench/window/start_bench.sh BUILD_DIR [BASELINE] [--bus none|own|dead] [--pairs N] [--hold S] [--libraries]
# BASELINE is a program in BUILD_DIR/bench/window (bench_baseline_window by
# default); the other options go to bench_start_watch. Both programs run
# once with no session bus (no address in the environment, an empty runtime
# folder) and once with a session bus of the benchmark's own
# (dbus-daemon --session, announced by both the address and the runtime
# folder, as a desktop session has it); --bus picks one of the two, or
# "dead": an address where nothing listens.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BASELINE] [--bus none|own|dead] [options]}
shift
baseline=bench_baseline_window
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then baseline=$1; shift; fi
buses="none own"
options=()
while [ $# -gt 0 ]; do
  case $1 in
    --bus) buses=${2:?--bus needs none, own or dead}; shift 2 ;;
    *) options+=("$1"); shift ;;
  esac
done
root=$(cd "$(dirname "$0")/../.." && pwd)
watch="$build/bench/window/bench_start_watch"
[ -x "$watch" ] || { echo "not built: $watch (needs libxdamage-dev)" >&2; exit 1; }

port=$(sed -n 's/^XHY_DEMO_PORT:[A-Z]*=//p' "$build/CMakeCache.txt")
python3 "$root/tools/demo_server.py" --port "${port:-18615}" --root "$root/tools/demo" &
server=$!
runtime=$(mktemp -d)
chmod 700 "$runtime"
bus=
stop() {
  kill "$server" 2>/dev/null || true
  if [ -n "$bus" ]; then kill "$bus" 2>/dev/null || true; wait "$bus" 2>/dev/null || true; fi
  rm -rf "$runtime"
}
trap stop EXIT

# No proxy between the program and the loopback server.
measure() {
  env -u http_proxy -u all_proxy XDG_RUNTIME_DIR="$runtime" "$@" "$watch" "${options[@]}" \
    "$build/app/xinghengyi" "$build/bench/window/$baseline"
}

for condition in $buses; do
  case $condition in
    none)
      echo "== no session bus"
      measure env -u DBUS_SESSION_BUS_ADDRESS
      ;;
    own)
      echo "== a session bus of the benchmark's own (dbus-daemon --session)"
      dbus-daemon --session --nofork --nopidfile --address="unix:path=$runtime/bus" 2>/dev/null &
      bus=$!
      for _ in $(seq 100); do [ -S "$runtime/bus" ] && break; sleep 0.05; done
      [ -S "$runtime/bus" ] || { echo "dbus-daemon did not start" >&2; exit 1; }
      measure env DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"
      kill "$bus"
      wait "$bus" 2>/dev/null || true
      bus=
      rm -f "$runtime/bus"
      ;;
    dead)
      echo "== an address where nothing listens"
      measure env DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/nothing-listens"
      ;;
    *) echo "--bus takes none, own or dead, not $condition" >&2; exit 2 ;;
  esac
done
