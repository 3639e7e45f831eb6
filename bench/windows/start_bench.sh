#!/usr/bin/env bash
# The Windows program under wine against a plain Win32 window under wine,
# whole processes on a private Xvfb (bench_start_watch of the Linux tree), in
# a wine prefix of the benchmark's own, with the demo content server on the
# port the Windows tree's banner address names (so the banner arrives and
# animates, as in use). Prints the executables' sizes first.
#   bench/windows/start_bench.sh BUILD_DIR [BASELINE] [--fresh-server] [--demo-root DIR] [options]
# BUILD_DIR is the Linux tree; the Windows tree is BUILD_DIR/windows, as
# `make windows` lays it out. BASELINE is a program in
# BUILD_DIR/windows/bench/windows: bench_baseline_win32_shape_window (the
# default: the program's child windows, of the system's own classes) or
# bench_baseline_win32_window (two children). --demo-root serves another
# folder in place of tools/demo (a still banner, say). The other options go
# to bench_start_watch.
#
# The prefix (BUILD_DIR/windows/bench/windows/wineprefix) is booted once and
# kept. Its wineserver is kept running between runs, as a Windows session's
# services are: each run then measures the program, not the start of the
# server and of wine's own services, which costs both programs alike and
# varies more than either. --fresh-server stops it before every run instead.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BASELINE] [--fresh-server] [--demo-root DIR] [options]}
shift
baseline_name=bench_baseline_win32_shape_window
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then baseline_name=$1; shift; fi
root=$(cd "$(dirname "$0")/../.." && pwd)
fresh=0
demo="$root/tools/demo"
while [ $# -gt 0 ]; do
  case $1 in
    --fresh-server) fresh=1; shift ;;
    --demo-root) demo=${2:?--demo-root needs a folder}; shift 2 ;;
    *) break ;;
  esac
done
watch="$build/bench/window/bench_start_watch"
program="$build/windows/app/xinghengyi.exe"
baseline="$build/windows/bench/windows/$baseline_name.exe"
[ -x "$watch" ] || { echo "not built: $watch (needs libxdamage-dev)" >&2; exit 1; }
for exe in "$program" "$baseline"; do
  [ -f "$exe" ] || { echo "not built: $exe (make windows)" >&2; exit 1; }
done

export WINEPREFIX
WINEPREFIX=$(cd "$build/windows" && pwd)/bench/windows/wineprefix
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$root/cmake/wine-run.sh" "$WINEPREFIX" cmd /c exit 0 >/dev/null 2>&1

server=
stop() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap stop EXIT

# The wineserver of this prefix (another prefix's has another WINEPREFIX).
wineserver_pid() {
  local p
  for p in $(pgrep -x 'wineserver|wineserver64' || true); do
    # A server that has just ended has no environment left to read.
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$p"
      return
    fi
  done
}
options=(--settle 300)
if [ $fresh = 1 ]; then
  options+=(--before "wineserver -k 2>/dev/null; wineserver -w")
else
  # A server left from the boot would end 3 s after its last program.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p
  pid=$(wineserver_pid)
  [ -n "$pid" ] && options+=(--cpu-of "$pid") && echo "wineserver: process $pid, kept running"
fi

for exe in "$program" "$baseline"; do
  stat -c %s "$exe" | awk -v f="$exe" '{ printf "size of %s: %d bytes (%.2f MiB)\n", f, $1, $1 / 1048576 }'
done

port=$(sed -n 's/^XHY_DEMO_PORT:[A-Z]*=//p' "$build/windows/CMakeCache.txt")
python3 "$root/tools/demo_server.py" --port "${port:-18615}" --root "$demo" &
server=$!
# No proxy between the program and the loopback server.
env -u http_proxy -u all_proxy "$watch" "${options[@]}" "$@" "wine '$program'" "wine '$baseline'"
