"""What the test servers share: the loopback listener, the escaped text of raw bytes in
reports, and the command loop on stdin.

A server prints "PORT <n>" once it accepts connections, then reads one JSON command a
line from stdin and prints one answer line for each; `command` returning None ends it.
"""
import socket
import sys
import threading


def listen():
    """A listener on 127.0.0.1: the port named on the command line, else a free one."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    listener.bind(("127.0.0.1", port))
    listener.listen(32)
    return listener


def escape(data):
    """Bytes as printable text: backslash, \\t, \\n, \\r and \\xNN escaped."""
    if isinstance(data, str):
        data = data.encode("latin-1", "replace")
    out = []
    for b in data:
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == "\t":
            out.append("\\t")
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif 32 <= b < 127:
            out.append(c)
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def run(server):
    """Serves connections on a thread and answers commands until "quit" or end of input."""
    threading.Thread(target=server.serve, daemon=True).start()
    print("PORT %d" % server.listener.getsockname()[1], flush=True)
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
    server.listener.close()
