#!/usr/bin/env python3
"""An HTTP server on 127.0.0.1 for the tests of the http family.

With a certificate and its key as arguments it speaks TLS. It prints the port the system gave it on its first line, then serves until it
is ended. What it answers depends on the path:
  /text                a short text, a cookie and a header of its own
  /status/CODE         that status code
  /slow?pieces=N&delay=MS   N pieces of 10 bytes, MS apart
  /big?size=N          N bytes
  /redirect?to=URL     302 to URL
  /auth                401, asking for a password
  /stall               the header lines, then nothing until the client leaves
  /page?body=HTML      an HTML page with that body
  PUT /echo            the body sent, as the answer
"""
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

PIECE = b"0123456789"


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, code, body=b"", headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urlparse(self.path)
        query = {k: v[0] for k, v in parse_qs(url.query).items()}
        try:
            if url.path == "/text":
                self.answer(200, b"Hello World, hello again",
                            [("Set-Cookie", "session=abc123; Path=/; HttpOnly"), ("X-Loopback", "Yes")])
            elif url.path.startswith("/status/"):
                code = int(url.path[len("/status/"):])
                self.answer(code, b"status %d" % code)
            elif url.path == "/slow":
                pieces, delay = int(query.get("pieces", 5)), int(query.get("delay", 100)) / 1000
                self.send_response(200)
                self.send_header("Content-Length", str(pieces * len(PIECE)))
                self.send_header("Connection", "close")
                self.end_headers()
                for _ in range(pieces):
                    self.wfile.write(PIECE)
                    self.wfile.flush()
                    time.sleep(delay)
            elif url.path == "/big":
                size = int(query.get("size", 1 << 20))
                self.send_response(200)
                self.send_header("Content-Length", str(size))
                self.send_header("Connection", "close")
                self.end_headers()
                block = b"x" * (1 << 16)
                while size > 0:
                    self.wfile.write(block[:min(size, len(block))])
                    size -= len(block)
            elif url.path == "/redirect":
                self.answer(302, b"", [("Location", query["to"])])
            elif url.path == "/auth":
                self.answer(401, b"who are you", [("WWW-Authenticate", 'Basic realm="loopback"')])
            elif url.path == "/page":
                page = "<!doctype html><html><head><meta charset=\"utf-8\"><title>remote</title></head><body>"
                self.answer(200, (page + query.get("body", "") + "</body></html>").encode(),
                            [("Content-Type", "text/html; charset=utf-8")])
            elif url.path == "/stall":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"begun")
                self.wfile.flush()
                time.sleep(30)
            else:
                self.answer(404, b"not here")
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_PUT(self):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length)
        self.answer(200 if urlparse(self.path).path == "/echo" else 404, body)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
