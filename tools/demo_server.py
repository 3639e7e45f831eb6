#!/usr/bin/env python3
"""Demo content server: the banner, the notice and the two blog pages.

Serves banner.gif, notice.html, blog1.html and blog2.html from --root on
127.0.0.1 only, over plain HTTP, and nothing else (any other path is 404).
Quiet: no request log. Ends on SIGTERM or SIGINT.

  tools/demo_server.py --port 18615 --root tools/demo
  tools/demo_server.py --port 0 --port-file /tmp/port   # a free port, written out
"""

import argparse
import http.server
import os
import signal
import sys
import threading

FILES = {
    "/banner.gif": "image/gif",
    "/notice.html": "text/html; charset=utf-8",
    "/blog1.html": "text/html; charset=utf-8",
    "/blog2.html": "text/html; charset=utf-8",
}


def make_handler(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "demo"
        sys_version = ""

        def do_GET(self):
            # The fragment never arrives; a query is ignored.
            path = self.path.split("?", 1)[0]
            kind = FILES.get(path)
            body = None
            if kind is not None:
                try:
                    with open(os.path.join(root, path[1:]), "rb") as f:
                        body = f.read()
                except OSError:
                    body = None
            if body is None:
                body = b"<html><body>Not Found</body></html>"
                self.send_response(404)
                kind = "text/html"
            else:
                self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            pass

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=18615)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo"))
    parser.add_argument("--port-file", help="write the port here once listening")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(args.root))
    server.daemon_threads = True
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(str(server.server_address[1]))
        os.replace(args.port_file + ".tmp", args.port_file)

    def stop(signum, frame):
        # shutdown() waits for serve_forever(), so it runs on another thread.
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server.serve_forever(poll_interval=0.2)
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
