#!/usr/bin/env python3
"""Stand-in for the online web services, for the tests.

Listens on 127.0.0.1 (port 0 = a free port the system picks) and prints "PORT <n>" on
stdout once it accepts connections. Each connection carries one HTTP request: GET with
the query "b=<blob>&v=<version>" or a form POST with the same parameters in its body. The
blob is decoded (6 bits a character, least significant bit first, alphabet read from
Online/SkarnBlobAlphabet.h) into the '|'-separated request text, whose fields 0 and 1 are
the request kind and function id.

Replies are scripted per function id over stdin, one JSON object a line; each command is
answered with one line on stdout:
  {"cmd":"reply","fid":"15","body":"f|15|r|s|...","style":"length"}
      styles: length (Content-Length), lastlen (Content-Length as the last header line),
      lower (content-length in lower case), close (no length, body then close), chunked,
      raw ("pieces": exact byte strings sent one by one, "delay_ms" apart, then close
      unless "keep" is true)
  {"cmd":"silent","fid":"15"}   read the request, answer nothing, keep the connection open
  {"cmd":"drop","fid":"15"}     read the request and close the connection at once
  {"cmd":"next","timeout_ms":2000}
      the oldest request not yet reported, as one line
      REQ<TAB>method<TAB>path<TAB>v<TAB>request text<TAB>raw request
      (each field escaped: backslash, \\t, \\n, \\r, \\xNN), or NONE
  {"cmd":"clear"}   forget the scripts, the unreported requests and the held connections,
                    once every request already connected has taken its script
  {"cmd":"quit"}
A fid of "*" matches any request, including ones that carry no blob. Scripts are used
once, oldest first. A request without a script gets the error reply "<kind>|<fid>|r|e|999".
"""
import json
import os
import queue
import re
import threading
import time
import urllib.parse

import serverkit
from serverkit import escape

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load_alphabet():
    header = open(os.path.join(ROOT, "Online", "SkarnBlobAlphabet.h"), encoding="ascii").read()
    match = re.search(r'#define\s+SKN_BLOB_ALPHABET_RANGES\s+"([^"]*)"', header)
    ranges = match.group(1)
    alphabet = ""
    for first, last in zip(ranges[0::2], ranges[1::2]):
        alphabet += "".join(chr(c) for c in range(ord(first), ord(last) + 1))
    if len(alphabet) != 64 or len(set(alphabet)) != 64:
        raise SystemExit("blob alphabet must have 64 distinct characters")
    return alphabet


ALPHABET = load_alphabet()
VALUE_OF = {c: i for i, c in enumerate(ALPHABET)}


def blob_decode(blob):
    out = bytearray()
    bits = 0
    pending = 0
    size = len(blob) * 6 // 8
    for ch in blob:
        bits |= VALUE_OF.get(ch, 0) << pending
        pending += 6
        if pending >= 8 and len(out) < size:
            out.append(bits & 0xFF)
            bits >>= 8
            pending -= 8
    return bytes(out)


class Server:
    def __init__(self):
        self.lock = threading.Lock()
        # Connections accepted whose request has not yet taken its script: "clear" waits for
        # them, so a request sent before it (its handler late on a busy machine) cannot take a
        # script the next test lays down after it.
        self.pending = 0
        self.handled = threading.Condition(self.lock)
        self.scripts = []          # (fid, script) oldest first
        self.requests = queue.Queue()
        self.listener = serverkit.listen()
        self.held = []             # connections kept open by "silent"
        self.accepted = 0          # connections so far: each takes its script in this order
        self.next_turn = 0
        self.turns_over = set()

    def take_script(self, fid, turn):
        """The oldest script for fid, taken in the order the connections came: a handler waits
        for those of earlier connections to have taken theirs (or ended). On a busy machine a
        test's retry could otherwise be read before the request it retries, and take the
        silence scripted for that one. A connection that says nothing holds the later ones a
        few seconds at most."""
        with self.lock:
            if not self.handled.wait_for(lambda: self.next_turn >= turn, timeout=5):
                # An earlier connection says nothing: the turns before this one are passed over.
                self.next_turn = turn
                self.turns_over = {t for t in self.turns_over if t > turn}
            taken = None
            for i, (key, script) in enumerate(self.scripts):
                if key == fid or key == "*":
                    del self.scripts[i]
                    taken = script
                    break
            self.end_turn(turn)
        return taken

    def end_turn(self, turn):
        """Marks a connection's turn at the scripts as over (with the lock held)."""
        if turn in self.turns_over or turn < self.next_turn:
            return
        self.turns_over.add(turn)
        while self.next_turn in self.turns_over:
            self.turns_over.discard(self.next_turn)
            self.next_turn += 1
        self.handled.notify_all()

    def serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.pending += 1
                turn = self.accepted
                self.accepted += 1
            threading.Thread(target=self.handle, args=(conn, turn), daemon=True).start()

    @staticmethod
    def read_request(conn):
        data = b""
        conn.settimeout(60)
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(65536)
            if not chunk:
                return None
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip() or b"0")
        while len(body) < length:
            chunk = conn.recv(65536)
            if not chunk:
                break
            body += chunk
        return head, body

    def handle(self, conn, turn):
        script = None
        try:
            script = self.scripted(conn, turn)
        finally:
            with self.lock:
                self.pending -= 1
                self.end_turn(turn)
                self.handled.notify_all()
        if script is None:
            conn.close()
            return
        self.answer(conn, script)

    def scripted(self, conn, turn):
        """Reads the request, records it and takes its script: None when no request came."""
        try:
            request = self.read_request(conn)
        except (OSError, ValueError):
            return None
        if request is None:
            return None
        head, body = request
        request_line = head.split(b"\r\n")[0].decode("latin-1")
        parts = request_line.split(" ")
        method = parts[0] if parts else ""
        target = parts[1] if len(parts) > 1 else ""
        path, _, query = target.partition("?")
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        if method == "POST":
            params.update(urllib.parse.parse_qs(body.decode("latin-1"), keep_blank_values=True))
        blob = params.get("b", [""])[0]
        version = params.get("v", [""])[0]
        text = blob_decode(blob).decode("latin-1") if blob else ""
        fields = text.split("|")
        kind = fields[0] if fields else ""
        fid = fields[1] if len(fields) > 1 else ""
        raw = head + b"\r\n\r\n" + body
        # The script is taken before the request is told: a test that has seen the request may
        # script the next one, and it goes to that one even when their handlers race.
        script = self.take_script(fid, turn)
        self.requests.put("\t".join(["REQ", escape(method), escape(path), escape(version), escape(text),
                                     escape(raw)]))
        if script is None:
            script = {"cmd": "reply", "style": "length", "body": "%s|%s|r|e|999" % (kind or "f", fid or "0")}
        return script

    def answer(self, conn, script):
        cmd = script["cmd"]
        if cmd == "drop":
            conn.close()
            return
        if cmd == "silent":
            self.held.append(conn)
            return
        body = script.get("body", "").encode("latin-1")
        style = script.get("style", "length")
        delay = script.get("delay_ms", 0) / 1000.0
        if style == "length":
            pieces = [b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\nContent-Type: text/plain\r\n\r\n" % len(body) + body]
        elif style == "lastlen":
            pieces = [b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: %d\r\n\r\n" % len(body) + body]
        elif style == "lower":
            pieces = [b"HTTP/1.1 200 OK\r\ncontent-length: %d\r\n\r\n" % len(body) + body]
        elif style == "close":
            pieces = [b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body]
        elif style == "chunked":
            chunks = b""
            for i in range(0, len(body), 7):
                part = body[i:i + 7]
                chunks += b"%x\r\n" % len(part) + part + b"\r\n"
            chunks += b"0\r\n\r\n"
            pieces = [b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunks]
        else:
            pieces = [p.encode("latin-1") for p in script.get("pieces", [])]
        try:
            for i, piece in enumerate(pieces):
                if i > 0 and delay > 0:
                    time.sleep(delay)
                conn.sendall(piece)
            if script.get("keep"):
                self.held.append(conn)
                return
            time.sleep(0.05)
        except OSError:
            pass
        conn.close()

    def command(self, line):
        try:
            message = json.loads(line)
        except ValueError:
            return "ERR bad json"
        cmd = message.get("cmd")
        if cmd in ("reply", "silent", "drop"):
            with self.lock:
                self.scripts.append((str(message.get("fid", "*")), message))
            return "OK"
        if cmd == "next":
            try:
                return self.requests.get(timeout=message.get("timeout_ms", 2000) / 1000.0)
            except queue.Empty:
                return "NONE"
        if cmd == "clear":
            with self.lock:
                # A client that connected and never sends holds its handler: wait a while only.
                self.handled.wait_for(lambda: self.pending == 0, timeout=5)
                self.scripts = []
            while not self.requests.empty():
                self.requests.get_nowait()
            for conn in self.held:
                conn.close()
            self.held = []
            return "OK"
        if cmd == "quit":
            return None
        return "ERR unknown command"


if __name__ == "__main__":
    serverkit.run(Server())
