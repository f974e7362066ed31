#!/usr/bin/env python3
"""Stand-in for the multiplayer lobby server, for the tests.

Listens on 127.0.0.1 (port 0 = a free port the system picks) and prints "PORT <n>" on
stdout once it accepts connections. Every connection carries lobby frames: a 2-byte
length (most significant byte first) of what follows, the bytes 0x01 0x02, a 4-byte
message id, then the request's fields. Integers are big-endian; "str16" and "blob" are a
16-bit length and the bytes; a parameter block is a count byte and per entry an index
byte, a code byte, a 16-bit length and the text. Connections are numbered from 1 in the
order they arrive; "the connection" of a command is the newest one unless "conn" says.

Requests are answered with their id + 1. Unless a script says otherwise the server itself
answers 1 with 2 (no fields), 9 with 10 (result 0) and 3 with 4 (result 0, then closes the
connection); anything else gets the result 999 and no fields.

Commands arrive on stdin, one JSON object a line; each is answered with one line:
  {"cmd":"reply","id":5,"result":0,"fields":[["str","x"],["int",3]]}
      answers the next request 5 with reply 6: the result, then the fields. Field kinds:
      byte, short, int, str (str16), blob, raw (hex bytes written alone).
      "reply_id" replaces the id of the answer.
  {"cmd":"silent","id":11}        reads the next request 11 and answers nothing
  {"cmd":"close","id":11}         closes the connection on the next request 11
  {"cmd":"close"}                 closes the connection now
  {"cmd":"raw","pieces":["0006...",..],"delay_ms":5[,"id":N]}
      writes the hex pieces one by one, delay_ms apart: now, or as the answer to request N
  {"cmd":"push","id":50,"fields":[...][,"result":0]}
      writes message 50 now (the result, when given, first)
  {"cmd":"next","timeout_ms":2000}
      the oldest request not yet reported, as one line
      REQ<TAB>conn<TAB>id<TAB>hex of the bytes after the id<TAB>name=value<TAB>...
      with the fields decoded by the request catalogue below (texts escaped: backslash,
      \\t, \\n, \\r, \\xNN; a parameter block as index:code:text entries joined by ",",
      a friend list as names joined by ","), a field "error=..." when the request does not
      match its layout; or NONE
  {"cmd":"clear"}                 forgets scripts and unreported requests, closes connections
  {"cmd":"quit"}
"""
import json
import queue
import socket
import struct
import threading
import time

import serverkit
from serverkit import escape

# Request layouts after the id.
CATALOGUE = {
    1: [("random", "i32")],
    3: [("random", "i32")],
    5: [("game", "i32"), ("user", "str16"), ("flag", "u8")],
    9: [],
    11: [("name", "str16"), ("a", "u8"), ("b", "u8"), ("max", "i16"), ("game_param", "blob"),
         ("user_param", "blob"), ("params", "params?")],
    13: [("a", "i32"), ("count", "u8"), ("start", "i32"), ("params", "params"), ("b", "u8")],
    15: [("lobby", "i32"), ("status", "u8"), ("user_param", "blob")],
    19: [],
    22: [("lobby", "i32")],
    24: [("name", "str16")],
    33: [("game_param", "blob"), ("params", "params?")],
    36: [("user_param", "blob")],
    39: [("status", "u8")],
    42: [],
    45: [("lobby", "i32")],
    52: [("zero1", "i32"), ("zero2", "u8"), ("zero3", "i32"), ("name", "blob")],
    54: [("a", "i32"), ("count", "u8"), ("zero", "i32"), ("b", "u8"), ("count2", "u8"), ("friends", "friends")],
    56: [("p1", "blob"), ("s1", "i16"), ("s2", "i16"), ("p2", "blob")],
    74: [],
}
CATALOGUE[96] = CATALOGUE[13]
CATALOGUE[97] = CATALOGUE[52]
CATALOGUE[99] = CATALOGUE[54]


class Truncated(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def left(self):
        return len(self.data) - self.at

    def take(self, n):
        if n < 0 or self.left() < n:
            raise Truncated()
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def number(self, fmt):
        size = struct.calcsize(fmt)
        return struct.unpack(fmt, self.take(size))[0]


def decode_params(reader):
    count = reader.number(">B")
    entries = []
    for _ in range(count):
        index = reader.number(">B")
        code = reader.number(">B")
        text = reader.take(reader.number(">H"))
        entries.append("%d:%d:%s" % (index, code, escape(text)))
    return ",".join(entries)


def decode(request_id, body):
    """The request's fields as (name, text) pairs."""
    layout = CATALOGUE.get(request_id)
    if layout is None:
        return [("error", "unknown request")]
    reader = Reader(body)
    fields = []
    try:
        for name, kind in layout:
            if kind == "i32":
                value = str(reader.number(">i"))
            elif kind == "i16":
                value = str(reader.number(">h"))
            elif kind == "u8":
                value = str(reader.number(">B"))
            elif kind == "str16":
                value = escape(reader.take(reader.number(">H")))
            elif kind == "blob":
                length = reader.number(">h")
                value = escape(reader.take(length))
            elif kind == "params?":
                if reader.left() == 0:
                    continue
                value = decode_params(reader)
            elif kind == "params":
                value = decode_params(reader)
            elif kind == "friends":
                names = []
                while reader.left() > 0:
                    names.append(escape(reader.take(reader.number(">H"))))
                value = ",".join(names)
            fields.append((name, value))
        if reader.left() != 0:
            fields.append(("error", "%d bytes after the last field" % reader.left()))
    except Truncated:
        fields.append(("error", "the request ends inside its fields"))
    return fields


def encode_fields(fields):
    out = b""
    for kind, value in fields:
        if kind == "byte":
            out += struct.pack(">B", value & 0xFF)
        elif kind == "short":
            out += struct.pack(">H", value & 0xFFFF)
        elif kind == "int":
            out += struct.pack(">I", value & 0xFFFFFFFF)
        elif kind in ("str", "blob"):
            data = value.encode("latin-1")
            out += struct.pack(">H", len(data)) + data
        elif kind == "raw":
            out += bytes.fromhex(value)
        else:
            raise ValueError("unknown field kind " + kind)
    return out


def frame(message_id, payload):
    body = b"\x01\x02" + struct.pack(">i", message_id) + payload
    return struct.pack(">H", len(body)) + body


class Connection:
    def __init__(self, number, sock):
        self.number = number
        self.sock = sock
        self.lock = threading.Lock()
        self.open = True

    def send(self, data):
        with self.lock:
            if not self.open:
                return
            try:
                self.sock.sendall(data)
            except OSError:
                pass

    def close(self):
        with self.lock:
            if self.open:
                self.open = False
                try:
                    self.sock.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                self.sock.close()


class Server:
    def __init__(self):
        self.lock = threading.Lock()
        self.scripts = []          # oldest first
        self.requests = queue.Queue()
        self.connections = []
        self.listener = serverkit.listen()

    def serve(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                conn = Connection(len(self.connections) + 1, sock)
                self.connections.append(conn)
            threading.Thread(target=self.handle, args=(conn,), daemon=True).start()

    def connection(self, message):
        with self.lock:
            if not self.connections:
                return None
            number = message.get("conn")
            if number is None:
                return self.connections[-1]
            return self.connections[number - 1] if 0 < number <= len(self.connections) else None

    @staticmethod
    def read_exact(sock, n):
        data = b""
        while len(data) < n:
            chunk = sock.recv(n - len(data))
            if not chunk:
                return None
            data += chunk
        return data

    def handle(self, conn):
        while conn.open:
            try:
                head = self.read_exact(conn.sock, 2)
                if head is None:
                    break
                length = struct.unpack(">H", head)[0]
                body = self.read_exact(conn.sock, length) if length else b""
            except OSError:
                break
            if body is None:
                break
            if len(body) < 6 or body[0:2] != b"\x01\x02":
                self.requests.put("\t".join(["REQ", str(conn.number), "-1", body.hex(), "error=bad header"]))
                continue
            request_id = struct.unpack(">i", body[2:6])[0]
            fields = body[6:]
            decoded = decode(request_id, fields)
            # answered before it is reported: whatever a test writes after "next" follows the answer
            self.answer(conn, request_id, self.take_script(request_id))
            self.requests.put("\t".join(["REQ", str(conn.number), str(request_id), fields.hex()] +
                                        ["%s=%s" % pair for pair in decoded]))
        conn.close()

    def take_script(self, request_id):
        with self.lock:
            for i, script in enumerate(self.scripts):
                if script.get("id") == request_id:
                    del self.scripts[i]
                    return script
        return None

    def answer(self, conn, request_id, script):
        if script is None:
            if request_id == 1:
                conn.send(frame(2, b""))
            elif request_id == 9:
                conn.send(frame(10, struct.pack(">i", 0)))
            elif request_id == 3:
                conn.send(frame(4, struct.pack(">i", 0)))
                time.sleep(0.05)
                conn.close()
            else:
                conn.send(frame(request_id + 1, struct.pack(">i", 999)))
            return
        cmd = script["cmd"]
        if cmd == "silent":
            return
        if cmd == "close":
            conn.close()
            return
        if cmd == "raw":
            self.write_pieces(conn, script)
            return
        payload = struct.pack(">i", script.get("result", 0)) + encode_fields(script.get("fields", []))
        conn.send(frame(script.get("reply_id", request_id + 1), payload))

    @staticmethod
    def write_pieces(conn, script):
        delay = script.get("delay_ms", 0) / 1000.0
        for i, piece in enumerate(script.get("pieces", [])):
            if i > 0 and delay > 0:
                time.sleep(delay)
            conn.send(bytes.fromhex(piece))

    def command(self, line):
        try:
            message = json.loads(line)
        except ValueError:
            return "ERR bad json"
        cmd = message.get("cmd")
        if cmd in ("reply", "silent") or (cmd in ("close", "raw") and "id" in message):
            with self.lock:
                self.scripts.append(message)
            return "OK"
        if cmd in ("close", "raw", "push"):
            conn = self.connection(message)
            if conn is None:
                return "ERR no connection"
            if cmd == "close":
                conn.close()
            elif cmd == "raw":
                threading.Thread(target=self.write_pieces, args=(conn, message), daemon=True).start()
            else:
                payload = b""
                if "result" in message:
                    payload = struct.pack(">i", message["result"])
                conn.send(frame(message["id"], payload + encode_fields(message.get("fields", []))))
            return "OK"
        if cmd == "next":
            try:
                return self.requests.get(timeout=message.get("timeout_ms", 2000) / 1000.0)
            except queue.Empty:
                return "NONE"
        if cmd == "clear":
            with self.lock:
                self.scripts = []
                connections = list(self.connections)
            while not self.requests.empty():
                self.requests.get_nowait()
            for conn in connections:
                conn.close()
            return "OK"
        if cmd == "quit":
            return None
        return "ERR unknown command"


if __name__ == "__main__":
    serverkit.run(Server())
