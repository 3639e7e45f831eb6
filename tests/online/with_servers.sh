#!/bin/sh
# with_servers.sh COMMAND...: runs COMMAND (the servers test under wine)
# beside the demo content server and an HTTPS server, both Linux processes on
# 127.0.0.1 with ports of the system's choosing. The HTTPS server's
# certificate, for 127.0.0.1, is made here. The environment tells the test:
# XHY_TEST_DEMO_PORT, XHY_TEST_TLS_PORT, XHY_TEST_TLS_CERT. Both servers end
# with the command, or by themselves after 300 s.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tools=$here/../../tools
dir=$(mktemp -d "${TMPDIR:-/tmp}/xhy_servers_XXXXXX")
demo=
tls=
cleanup() {
  for pid in $demo $tls; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$dir/key.pem" -out "$dir/cert.pem" >/dev/null 2>&1
# The demo server has no lifetime of its own: timeout gives it one.
timeout 300 python3 "$tools/demo_server.py" --port 0 --root "$tools/demo" --port-file "$dir/demo_port" &
demo=$!
python3 "$here/tls_server.py" --cert "$dir/cert.pem" --key "$dir/key.pem" \
  --port-file "$dir/tls_port" --body "tls banner" --lifetime 300 &
tls=$!
for _ in $(seq 100); do
  [ -s "$dir/demo_port" ] && [ -s "$dir/tls_port" ] && break
  sleep 0.1
done
[ -s "$dir/demo_port" ] && [ -s "$dir/tls_port" ] || { echo "the servers did not start" >&2; exit 1; }

status=0
XHY_TEST_DEMO_PORT=$(cat "$dir/demo_port") XHY_TEST_TLS_PORT=$(cat "$dir/tls_port") \
  XHY_TEST_TLS_CERT="$dir/cert.pem" "$@" || status=$?
exit "$status"
