"""The second party of an overlay chat: a bare XMPP client on the test chat server, speaking
the protocol itself over a plain socket (the test server allows plain sign-in on loopback)
so that what it sees is what went over the wire.

    peer = ChatPeer(chat.port, "peer", "peer-pw")
    invite = peer.wait(lambda s: peer.invitation(s) is not None, 20)
    peer.join("1-looper@conference.localhost", "peer")
    peer.say("1-looper@conference.localhost", "\\3\\hello")
    peer.wait(lambda s: peer.room_line(s, "1-looper@conference.localhost") == ("looper", "\\0\\hi"), 20)
    peer.close()

Every wait is bounded; stanzas arrive on a reader thread and are kept in order.
"""

import base64
import queue
import socket
import threading
import time
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

STREAM = "http://etherx.jabber.org/streams"
SASL = "urn:ietf:params:xml:ns:xmpp-sasl"
BIND = "urn:ietf:params:xml:ns:xmpp-bind"
SESSION = "urn:ietf:params:xml:ns:xmpp-session"
CLIENT = "jabber:client"
MUC = "http://jabber.org/protocol/muc"
MUC_USER = "http://jabber.org/protocol/muc#user"


class PeerFailed(Exception):
    pass


def _q(ns, name):
    return "{%s}%s" % (ns, name)


class ChatPeer:
    def __init__(self, port, user, password, domain="localhost", timeout=20.0):
        self.domain = domain
        self.user = user
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.sock.settimeout(None)
        self.stanzas = queue.Queue()
        self.seen = []
        self.lock = threading.Lock()
        self.parser = None
        self.depth = 0
        self.closed = False
        self._open_stream()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        try:
            self._sign_in(password, timeout)
        except BaseException:
            self.close()
            raise

    # ---- the stream

    def _open_stream(self):
        with self.lock:
            self.parser = ET.XMLPullParser(events=("start", "end"))
            self.depth = 0
        self._send("<?xml version='1.0'?><stream:stream to=%s xmlns='jabber:client' "
                   "xmlns:stream='http://etherx.jabber.org/streams' version='1.0'>" % quoteattr(self.domain))

    def _send(self, text):
        self.sock.sendall(text.encode("utf-8"))

    def _read(self):
        while not self.closed:
            try:
                data = self.sock.recv(65536)
            except OSError:
                break
            if not data:
                break
            with self.lock:
                parser = self.parser
                try:
                    parser.feed(data)
                    for event, elem in parser.read_events():
                        if event == "start":
                            self.depth += 1
                        else:
                            self.depth -= 1
                            if self.depth == 1:
                                self.stanzas.put(elem)
                except ET.ParseError:
                    break
        self.stanzas.put(None)

    def _next(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        try:
            stanza = self.stanzas.get(timeout=left)
        except queue.Empty:
            return False
        if stanza is None:
            raise PeerFailed("the chat server closed the peer's stream")
        self.seen.append(stanza)
        return True

    def wait(self, match, timeout):
        """The first stanza (old or new) for which match holds; PeerFailed after timeout s."""
        deadline = time.monotonic() + timeout
        checked = 0
        while True:
            while checked < len(self.seen):
                stanza = self.seen[checked]
                checked += 1
                if match(stanza):
                    return stanza
            if not self._next(deadline):
                raise PeerFailed("the peer waited %.0f s in vain; it saw: %s" %
                                 (timeout, [ET.tostring(s)[:200] for s in self.seen[-8:]]))

    def _sign_in(self, password, timeout):
        self.wait(lambda s: s.tag == _q(STREAM, "features"), timeout)
        token = base64.b64encode(b"\0" + self.user.encode() + b"\0" + password.encode()).decode("ascii")
        self._send("<auth xmlns='%s' mechanism='PLAIN'>%s</auth>" % (SASL, token))
        outcome = self.wait(lambda s: s.tag in (_q(SASL, "success"), _q(SASL, "failure")), timeout)
        if outcome.tag != _q(SASL, "success"):
            raise PeerFailed("the peer's sign-in was refused")
        self.seen.clear()
        self._open_stream()
        self.wait(lambda s: s.tag == _q(STREAM, "features"), timeout)
        self._send("<iq type='set' id='bind1'><bind xmlns='%s'><resource>peer</resource></bind></iq>" % BIND)
        self.wait(lambda s: s.tag == _q(CLIENT, "iq") and s.get("id") == "bind1", timeout)
        self._send("<iq type='set' id='sess1'><session xmlns='%s'/></iq>" % SESSION)
        self.wait(lambda s: s.tag == _q(CLIENT, "iq") and s.get("id") == "sess1", timeout)
        self._send("<presence/>")

    def close(self):
        self.closed = True
        try:
            self._send("<presence type='unavailable'/></stream:stream>")
        except OSError:
            pass
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    # ---- rooms

    @staticmethod
    def invitation(stanza):
        """(room, inviter, reason) of a room invitation, else None."""
        if stanza.tag != _q(CLIENT, "message"):
            return None
        invite = stanza.find("{%s}x/{%s}invite" % (MUC_USER, MUC_USER))
        if invite is None:
            return None
        reason = invite.findtext("{%s}reason" % MUC_USER) or ""
        return stanza.get("from", ""), invite.get("from", ""), reason

    def join(self, room, nick, timeout=20.0):
        occupant = "%s/%s" % (room, nick)
        self._send("<presence to=%s><x xmlns='%s'><history maxstanzas='0'/></x></presence>" %
                   (quoteattr(occupant), MUC))
        self.wait(lambda s: s.tag == _q(CLIENT, "presence") and s.get("from") == occupant, timeout)

    def say(self, room, text):
        self._send("<message to=%s type='groupchat'><body>%s</body></message>" % (quoteattr(room), escape(text)))

    @staticmethod
    def room_line(stanza, room):
        """(nick, text) of a line said in room, else None."""
        if stanza.tag != _q(CLIENT, "message") or stanza.get("type") != "groupchat":
            return None
        sender = stanza.get("from", "")
        if not sender.startswith(room + "/"):
            return None
        body = stanza.findtext("{%s}body" % CLIENT)
        return (sender[len(room) + 1:], body) if body is not None else None
