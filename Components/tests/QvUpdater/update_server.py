#!/usr/bin/env python3
"""An update server for the tests, on 127.0.0.1 only: update_server.py <folder>.

Prints its port, then serves the folder's files under a prefix that says how it behaves:
  /range/F     ranges with If-Range against a strong entity tag (the content's SHA-1)
  /norange/F   every request answered 200 with the whole file
  /cut/F       the first GET of F stops half-way through its announced length, then as /range/
  /badrange/F  a range answered 206 from byte 0, whatever was asked
  /nolength/F  200 without Content-Length, the end of the file told by closing the connection
  /redirect/F  302 to /range/F
  /slow/F      as /range/, 10 kB every 50 ms
  /endless/F   200 chunked, F's bytes over and over with no last chunk
  /huge/F      200 announcing a length of 1 TB, F's bytes over and over
An endless body ends by itself all the same, cut after 64 MB or 20 s.
Anything else, or a missing file, is 404. Every request is written to requests.log in the folder.
"""
import hashlib
import http.server
import os
import sys
import threading
import time

folder = sys.argv[1]
ENDLESS_BYTES = 64 << 20
ENDLESS_SECONDS = 20
MODES = ("range", "norange", "cut", "badrange", "nolength", "redirect", "slow", "endless", "huge")
cut_done = set()
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(head=True)

    def do_GET(self):
        self.answer(head=False)

    def answer(self, head):
        with lock, open(os.path.join(folder, "requests.log"), "a") as log:
            log.write("%s %s range=%s if-range=%s\n" % (self.command, self.path, self.headers.get("Range"),
                                                          self.headers.get("If-Range")))
        parts = self.path.lstrip("/").split("/", 1)
        mode, name = (parts + [""])[:2]
        path = os.path.join(folder, name)
        if mode not in MODES or not name or not os.path.isfile(path):
            return self.plain(404, b"not found", head)
        if mode == "redirect":
            self.send_response(302)
            self.send_header("Location", "/range/" + name)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = open(path, "rb").read()
        if mode in ("endless", "huge"):
            return self.endless(data, mode == "endless", head)
        tag = '"%s"' % hashlib.sha1(data).hexdigest()
        start = 0
        wanted = self.headers.get("Range")
        if wanted and mode in ("range", "cut", "badrange", "slow") and self.headers.get("If-Range") in (None, tag):
            start = int(wanted.split("=")[1].split("-")[0])
            if mode == "badrange":
                start = 0
        partial = bool(wanted) and mode in ("range", "cut", "badrange", "slow") and \
            self.headers.get("If-Range") in (None, tag)
        body = data[start:]
        self.send_response(206 if partial else 200)
        self.send_header("ETag", tag)
        if partial:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        if mode == "nolength":
            self.send_header("Connection", "close")
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if head:
            return
        if mode == "cut" and self.command == "GET":
            with lock:
                first = name not in cut_done
                cut_done.add(name)
            if first:
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
        if mode == "slow":
            for at in range(0, len(body), 10240):
                self.wfile.write(body[at:at + 10240])
                self.wfile.flush()
                time.sleep(0.05)
            return
        self.wfile.write(body)
        if mode == "nolength":
            self.close_connection = True

    def endless(self, data, chunked, head):
        self.send_response(200)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(1 << 40))
        self.end_headers()
        self.close_connection = True
        if head:
            return
        block = (data or b"x") * (65536 // max(len(data), 1) + 1)
        sent, end = 0, time.monotonic() + ENDLESS_SECONDS
        try:
            while sent < ENDLESS_BYTES and time.monotonic() < end:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(block), block) if chunked else block)
                sent += len(block)
        except OSError:
            pass

    def plain(self, status, text, head):
        self.send_response(status)
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        if not head:
            self.wfile.write(text)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
