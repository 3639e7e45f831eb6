#!/usr/bin/env bash
# The real program against a minimal-window baseline, whole processes on a
# private Xvfb, with the demo content server on the port the build's banner
# address names (so the banner arrives and animates, as in use).
#   bench/window/start_bench.sh BUILD_DIR [BASELINE] [--pairs N] [--hold S] [--libraries]
# BASELINE is a program in BUILD_DIR/bench/window (bench_baseline_window by
# default); the options go to bench_start_watch.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BASELINE] [options]}
shift
baseline=bench_baseline_window
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then baseline=$1; shift; fi
root=$(cd "$(dirname "$0")/../.." && pwd)
watch="$build/bench/window/bench_start_watch"
[ -x "$watch" ] || { echo "not built: $watch (needs libxdamage-dev)" >&2; exit 1; }

port=$(sed -n 's/^XHY_DEMO_PORT:[A-Z]*=//p' "$build/CMakeCache.txt")
python3 "$root/tools/demo_server.py" --port "${port:-18615}" --root "$root/tools/demo" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
# No proxy between the program and the loopback server.
env -u http_proxy -u all_proxy "$watch" "$@" "$build/app/xinghengyi" \
  "$build/bench/window/$baseline"
