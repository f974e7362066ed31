"""A second chat client for the player's cases: a bare XMPP client over a plain loopback
connection to the test chat server (chat_server.py allows the plain login there), enough to
sign in, enter a room under a nick, say something in it and read what the room says.

    peer = ChatPeer(chat.port, "ann", "annpass")
    peer.join("1-looper@conference.localhost", "ann")
    peer.say("1-looper@conference.localhost", "hello")
    peer.wait_body(lambda sender, body: body.endswith("hi"), timeout=10)
    peer.close()

Every read is bounded by a timeout; nothing here runs in the background.
"""

import base64
import html
import re
import socket
import time

_STREAM = ("<?xml version='1.0'?><stream:stream to='localhost' xmlns='jabber:client' "
           "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>")
_MESSAGE = re.compile(r"<message\b([^>]*)>(.*?)</message>", re.S)
_BODY = re.compile(r"<body>(.*?)</body>", re.S)
_FROM = re.compile(r"""\bfrom=['"]([^'"]*)['"]""")


class PeerFailed(Exception):
    pass


class ChatPeer:
    def __init__(self, port, user, password, resource="peer", timeout=10.0):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.buffer = ""
        self.messages = []   # (sender, body) in arrival order
        self._send(_STREAM)
        self._until("</stream:features>", timeout)
        plain = base64.b64encode(b"\0" + user.encode() + b"\0" + password.encode()).decode("ascii")
        self.buffer = ""
        self._send("<auth xmlns='urn:ietf:params:xml:ns:xmpp-sasl' mechanism='PLAIN'>%s</auth>" % plain)
        reply = self._until_any(("<success", "<failure"), timeout)
        if reply == "<failure":
            raise PeerFailed("the chat server refused %s's login" % user)
        self.buffer = ""
        self._send(_STREAM)
        self._until("</stream:features>", timeout)
        self.buffer = ""
        self._send("<iq type='set' id='bind1'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'>"
                   "<resource>%s</resource></bind></iq>" % resource)
        self._until("</iq>", timeout)
        self.buffer = ""
        self._send("<presence/>")

    def _send(self, text):
        self.sock.sendall(text.encode("utf-8"))

    def _read(self, until):
        self.sock.settimeout(max(0.01, until - time.monotonic()))
        try:
            data = self.sock.recv(65536)
        except socket.timeout:
            return False
        if not data:
            raise PeerFailed("the chat server closed the connection")
        self.buffer += data.decode("utf-8", "replace")
        self._collect()
        return True

    def _collect(self):
        for m in _MESSAGE.finditer(self.buffer):
            body = _BODY.search(m.group(2))
            sender = _FROM.search(m.group(1))
            if body is not None:
                self.messages.append((html.unescape(sender.group(1)) if sender else "", html.unescape(body.group(1))))
        end = self.buffer.rfind("</message>")
        if end >= 0:
            self.buffer = self.buffer[end + len("</message>"):]

    def _until(self, text, timeout):
        return self._until_any((text,), timeout)

    def _until_any(self, texts, timeout):
        end = time.monotonic() + timeout
        while True:
            for text in texts:
                if text in self.buffer:
                    return text
            if time.monotonic() > end:
                raise PeerFailed("the chat server did not send %s" % " or ".join(texts))
            self._read(end)

    def join(self, room, nick):
        self._send("<presence to='%s/%s'><x xmlns='http://jabber.org/protocol/muc'/></presence>"
                   % (html.escape(room), html.escape(nick)))

    def say(self, room, text):
        self._send("<message to='%s' type='groupchat'><body>%s</body></message>" % (html.escape(room), html.escape(text)))

    def wait_body(self, match, timeout=10.0):
        """The first message so far or within timeout for which match(sender, body) holds, or None."""
        end = time.monotonic() + timeout
        while True:
            for sender, body in self.messages:
                if match(sender, body):
                    return sender, body
            if time.monotonic() > end:
                return None
            try:
                self._read(end)
            except PeerFailed:
                return None

    def close(self):
        try:
            self._send("</stream:stream>")
        except OSError:
            pass
        self.sock.close()
