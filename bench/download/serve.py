#!/usr/bin/env python3
"""Loopback HTTP server for the download benchmark.

Serves the files of one folder by name on 127.0.0.1 with a Content-Length, handing the body to the
kernel (sendfile) so the server costs the same whichever client reads. Prints its port on the first
line of standard output, then serves until it is ended.

    serve.py FOLDER
"""
import http.server
import os
import sys

ROOT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        path = os.path.join(ROOT, os.path.basename(self.path))
        try:
            body = open(path, "rb")
        except OSError:
            self.send_error(404)
            return
        with body:
            size = os.fstat(body.fileno()).st_size
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.flush()
            self.connection.sendfile(body)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
