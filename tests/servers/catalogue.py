#!/usr/bin/env python3
"""Stand-in for the promotion catalogue's two servers, for the tests.

Two HTTP/1.0 listeners on 127.0.0.1: the redirect server (information ping, configuration,
buy and video links) and the package server (game packages). It prints
"PORT <redirect> <package>" once both accept connections. Each connection carries one
request, read up to its blank line; the answer follows and the connection closes.

Answers are scripted per path (the request target's path, without host or query; a
script whose path ends in "*" matches every path starting with the rest). Unscripted
paths get "404 Not Found" in plain text. Commands arrive on stdin, one JSON object a line;
each is answered with one line:
  {"cmd":"script","path":"/redir/palm141.php","status":200,"headers":["Location: x"],
   "body":"text","file":"/path","mode":"normal","port":"redirect","once":false}
      status (default 200), extra header lines, the body as escaped text (backslash, \\n,
      \\r, \\t, \\xNN) or the bytes of a file; port "redirect", "package" or "any"
      (default); once: used for one request only. Modes:
        normal  the header and the body at once
        html    the body replaced by an HTML page ("<!DOCTYPE html>...")
        plain   a non-2xx status with a short text body
        slow    the body in pieces of "piece" bytes (default 64), "delay_ms" apart (20)
        stall   the request is read and nothing is sent; the connection stays open until
                "clear" or "quit"
        close   the connection is closed without an answer
        cut     the header and the first "piece" bytes of the body (default half of it),
                then nothing, as stall: a download that stops midway
        chunked the body in chunked framing (pieces of "piece" bytes, default 64), no length
      "length": the Content-Length announced (default the body's; -1: none, the close ends it)
  {"cmd":"ports"}                 "PORTS <redirect> <package>"
  {"cmd":"next","timeout_ms":2000}
      the oldest request not yet reported: REQ<TAB>port name<TAB>escaped raw request; or NONE
  {"cmd":"count"}                 "COUNT <requests received so far>"
  {"cmd":"clear"}                 forgets scripts and unreported requests, ends stalled ones
  {"cmd":"quit"}
"""
import json
import os
import queue
import socket
import sys
import threading
import time

import serverkit
from serverkit import escape


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            if n == "n":
                out.append(10)
                i += 2
                continue
            if n == "r":
                out.append(13)
                i += 2
                continue
            if n == "t":
                out.append(9)
                i += 2
                continue
            if n == "\\":
                out.append(92)
                i += 2
                continue
            if n == "x" and i + 3 < len(text):
                out.append(int(text[i + 2:i + 4], 16))
                i += 4
                continue
        out.extend(c.encode("utf-8"))
        i += 1
    return bytes(out)


REASONS = {200: "OK", 301: "Moved Permanently", 302: "Found", 404: "Not Found", 500: "Internal Server Error"}


class CatalogueServer:
    def __init__(self):
        self.listeners = {"redirect": self.listen(), "package": self.listen()}
        self.listener = self.listeners["redirect"]
        self.scripts = []
        self.lock = threading.Lock()
        self.requests = queue.Queue()
        self.count = 0
        self.stalled = []
        self.release = threading.Event()

    @staticmethod
    def listen():
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", 0))
        listener.listen(32)
        return listener

    def port(self, name):
        return self.listeners[name].getsockname()[1]

    def serve(self):
        threading.Thread(target=self.accept, args=("package",), daemon=True).start()
        self.accept("redirect")

    def accept(self, name):
        listener = self.listeners[name]
        while True:
            try:
                conn, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=self.handle, args=(conn, name), daemon=True).start()

    def find(self, path, name):
        with self.lock:
            for script in self.scripts:
                want = script.get("path", "")
                port = script.get("port", "any")
                if port not in ("any", name):
                    continue
                hit = path.startswith(want[:-1]) if want.endswith("*") else path == want
                if hit:
                    if script.get("once"):
                        self.scripts.remove(script)
                    return script
        return None

    def handle(self, conn, name):
        try:
            conn.settimeout(10)
            raw = b""
            while b"\r\n\r\n" not in raw and len(raw) < 65536:
                piece = conn.recv(4096)
                if not piece:
                    break
                raw += piece
            with self.lock:
                self.count += 1
            self.requests.put("REQ\t%s\t%s" % (name, escape(raw)))
            target = raw.split(b" ")[1].decode("latin-1") if raw.count(b" ") >= 2 else "/"
            path = target
            if "://" in path:
                path = "/" + path.split("://", 1)[1].split("/", 1)[-1] if "/" in path.split("://", 1)[1] else "/"
            path = path.split("?", 1)[0]
            script = self.find(path, name)
            if script is None:
                script = {"status": 404, "mode": "plain"}
            self.answer(conn, script)
        except OSError:
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass

    def answer(self, conn, script):
        mode = script.get("mode", "normal")
        if mode == "close":
            return
        if mode == "stall":
            self.release.wait()
            return
        status = int(script.get("status", 200))
        if "file" in script:
            with open(script["file"], "rb") as f:
                body = f.read()
        else:
            body = unescape(script.get("body", ""))
        if mode == "html":
            body = b"<!DOCTYPE html><html><body>Maintenance</body></html>\n"
        if mode == "plain" and not body:
            body = ("%d %s\n" % (status, REASONS.get(status, "Error"))).encode()
        head = "HTTP/1.0 %d %s\r\n" % (status, REASONS.get(status, "Status"))
        headers = list(script.get("headers", []))
        if mode == "plain":
            headers.append("Content-Type: text/plain")
        for line in headers:
            head += line + "\r\n"
        if mode == "chunked":
            piece = int(script.get("piece", 64))
            framed = b""
            for at in range(0, len(body), piece):
                framed += b"%x\r\n" % len(body[at:at + piece]) + body[at:at + piece] + b"\r\n"
            body = framed + b"0\r\n\r\n"
            head += "Transfer-Encoding: chunked\r\n\r\n"
        elif int(script.get("length", len(body))) < 0:
            head += "\r\n"
        else:
            head += "Content-Length: %d\r\n\r\n" % int(script.get("length", len(body)))
        data = head.encode("latin-1")
        if mode == "cut":
            conn.sendall(data + body[:int(script.get("piece", len(body) // 2))])
            self.release.wait()
            return
        if mode == "slow":
            conn.sendall(data)
            piece = int(script.get("piece", 64))
            delay = int(script.get("delay_ms", 20)) / 1000.0
            for at in range(0, len(body), piece):
                conn.sendall(body[at:at + piece])
                time.sleep(delay)
            return
        conn.sendall(data + body)

    def command(self, line):
        request = json.loads(line)
        cmd = request["cmd"]
        if cmd == "quit":
            self.release.set()
            return None
        if cmd == "ports":
            return "PORTS %d %d" % (self.port("redirect"), self.port("package"))
        if cmd == "script":
            with self.lock:
                self.scripts.insert(0, request)
            return "OK"
        if cmd == "next":
            try:
                return self.requests.get(timeout=request.get("timeout_ms", 2000) / 1000.0)
            except queue.Empty:
                return "NONE"
        if cmd == "count":
            with self.lock:
                return "COUNT %d" % self.count
        if cmd == "clear":
            with self.lock:
                self.scripts = []
            self.release.set()
            self.release = threading.Event()
            while not self.requests.empty():
                self.requests.get_nowait()
            return "OK"
        return "ERR unknown command"


def main():
    server = CatalogueServer()
    threading.Thread(target=server.serve, daemon=True).start()
    print("PORT %d %d" % (server.port("redirect"), server.port("package")), flush=True)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            answer = server.command(line)
        except (KeyError, TypeError, ValueError) as error:
            answer = "ERR %s" % error
        if answer is None:
            break
        print(answer, flush=True)
    for listener in server.listeners.values():
        listener.close()


if __name__ == "__main__":
    main()
