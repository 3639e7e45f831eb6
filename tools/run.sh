#!/usr/bin/env bash
# Starts the demo content server on loopback and opens the window; without a
# display, runs it on a virtual X display and saves a screenshot.
#   tools/run.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
app="$build/app/xinghengyi"
[ -x "$app" ] || { echo "not built: $app" >&2; exit 1; }

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

if [ -f "$root/tools/demo_server.py" ]; then
  # The port the build's addresses point at.
  port=$(sed -n 's/^XHY_DEMO_PORT:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
  python3 "$root/tools/demo_server.py" --port "${port:-18615}" --root "$root/tools/demo" >/dev/null 2>&1 &
  pids+=($!)
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  status=0
  "$app" || status=$?
  exit "$status"
fi

# No display: a virtual one on a free number, the window until just after
# the first banner fetch (15 s), then a screenshot of the whole screen.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x800x24 -noreset -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$app" &
app_pid=$!
pids+=("$app_pid")
seconds=${XHY_RUN_SECONDS:-17}
echo "no display: running the window on the virtual display $DISPLAY for ${seconds} s"
sleep "$seconds"
shot="$build/screenshot.png"
import -window root "$shot"
echo "screenshot: $shot"
kill "$app_pid" 2>/dev/null || true
