#!/usr/bin/env python3
"""Serves the web edition's site folder on 127.0.0.1, as a static host would.

    web_serve.py SITE_DIR        the port is $PORT, 8000 when unset
    web_serve.py --check         only says (one line, status 1) when the port is taken

Only the files in SITE_DIR (no folders, no listings), with their types; a file's .br or .gz
copy beside it is sent when the browser takes that encoding. Every answer may be cached but
is checked again first, so a new build shows at the next load. A taken port ends with one
line on stderr and status 1.
"""
import email.utils
import errno
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}
# Preferred first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in header.split(","):
        name, _, params = part.strip().partition(";")
        if params.strip().replace(" ", "") in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            continue
        if name:
            taken.add(name.strip().lower())
    return taken


class SiteHandler(http.server.BaseHTTPRequestHandler):
    server_version = "zephalox-site"
    site = "."

    def log_message(self, format, *args):  # quiet: the game's page is all there is to see
        pass

    def find(self):
        """The file a request names, or None: plain names in the folder only."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = path.lstrip("/") or "index.html"
        if "/" in name or name.startswith(".") or os.path.splitext(name)[1] not in TYPES:
            return None
        full = os.path.join(self.site, name)
        return full if os.path.isfile(full) else None

    def answer(self, body):
        full = self.find()
        if full is None:
            self.send_error(404, "Not Found")
            return
        send, coding = full, None
        taken = accepted(self.headers.get("Accept-Encoding", ""))
        for name, suffix in ENCODINGS:
            if name in taken and os.path.isfile(full + suffix):
                send, coding = full + suffix, name
                break
        stat = os.stat(send)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        tag = '"%x-%x%s"' % (int(stat.st_mtime), stat.st_size, "-" + coding if coding else "")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES[os.path.splitext(full)[1]])
        self.send_header("Content-Length", str(stat.st_size))
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.end_headers()
        if body:
            with open(send, "rb") as f:
                self.wfile.write(f.read())

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


def main():
    check = sys.argv[1:] == ["--check"]
    if not check and (len(sys.argv) != 2 or not os.path.isdir(sys.argv[1])):
        print("usage: web_serve.py SITE_DIR (a folder built by the web edition) | --check", file=sys.stderr)
        return 2
    SiteHandler.site = os.path.abspath(sys.argv[-1])
    try:
        port = int(os.environ.get("PORT") or 8000)
    except ValueError:
        print(f'ZEPHALOX: PORT={os.environ["PORT"]} is no port number', file=sys.stderr)
        return 1
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), SiteHandler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(
                f"ZEPHALOX: port {port} is taken; set PORT to another one (PORT=8001 bash scripts/web.sh)",
                file=sys.stderr,
            )
        else:
            print(f"ZEPHALOX: cannot serve on 127.0.0.1:{port}: {e.strerror}", file=sys.stderr)
        return 1
    if check:
        server.server_close()
        return 0
    print(f"ZEPHALOX: open http://127.0.0.1:{port}/ (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
