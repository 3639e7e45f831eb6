#!/usr/bin/env python3
"""HTTPS server for the tests: 127.0.0.1 only, a free port written to
--port-file, every GET answered with the bytes of --body. Ends on SIGTERM or
after --lifetime seconds."""

import argparse
import http.server
import os
import signal
import ssl
import threading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--body", default="tls banner")
    parser.add_argument("--lifetime", type=float, default=60)
    args = parser.parse_args()
    body = args.body.encode()

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    threading.Timer(args.lifetime, stop).start()
    server.serve_forever(poll_interval=0.1)
    server.server_close()
    os._exit(0)


if __name__ == "__main__":
    main()
