#!/usr/bin/env bash
# xinghengyi.exe under wine against a minimal Win32 window under wine, whole
# processes on a private Xvfb, start to first full frame as X DAMAGE reports
# it, interleaved pairs; then the executable's size.
#   bench/window_win32/start_bench_wine.sh BUILD_DIR [--pairs N] [--hold S]
# BUILD_DIR is the Linux tree (bench_start_watch); its windows/ folder is the
# Windows tree (make windows). The wine prefix is the Windows tree's own.
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [options]}" && pwd)
shift
root=$(cd "$(dirname "$0")/../.." && pwd)
windows="$build/windows"
watch="$build/bench/window/bench_start_watch"
[ -x "$watch" ] || { echo "not built: $watch (needs libxdamage-dev)" >&2; exit 1; }
exe="$windows/app/xinghengyi.exe"
baseline="$windows/bench/window_win32/bench_minimal_win32_window.exe"
for f in "$exe" "$baseline"; do [ -f "$f" ] || { echo "not built: $f (make windows)" >&2; exit 1; }; done
prefix="$windows/wineprefix"
run="$root/cmake/wine-run.sh"
"$run" "$prefix" cmd /c exit 0 >/dev/null 2>&1
work=$(mktemp -d)
port=$(sed -n 's/^XHY_DEMO_PORT:[A-Z]*=//p' "$windows/CMakeCache.txt")
python3 "$root/tools/demo_server.py" --port "${port:-18615}" --root "$root/tools/demo" &
server=$!
trap 'kill "$server" 2>/dev/null || true; "$run" "$prefix" --stop; rm -rf "$work"' EXIT
# Each program as one command that bench_start_watch can start; the wine
# process keeps the script's process id (each step execs the next).
for name in program baseline; do
  target=$exe
  [ $name = baseline ] && target=$baseline
  printf '#!/bin/sh\nexec "%s" "%s" "%s"\n' "$run" "$prefix" "$target" > "$work/$name"
  chmod +x "$work/$name"
done
env -u http_proxy -u all_proxy "$watch" "$@" "$work/program" "$work/baseline"
printf 'xinghengyi.exe: %d bytes (%.2f MiB), fonts and pictures included\n' \
  "$(stat -c %s "$exe")" "$(echo "$(stat -c %s "$exe") / 1048576" | bc -l)"
