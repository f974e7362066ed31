"""The chat server for the player's cases: prosody on a free loopback port in a folder of its
own, with a test certificate authority whose certificate the game is told to trust, started
and stopped by its process id (as tests/support/ProsodyFixture.* does for the C++ tests).

    chat = ChatServer()             # raises Missing when prosody or openssl is not installed
    chat.register("looper", "looppass")
    ... chat.port, chat.ca_cert ...
    chat.stop()
"""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time


class Missing(Exception):
    """The machine lacks prosody or openssl: the case is skipped."""


class ChatServer:
    def __init__(self):
        for program in ("prosody", "prosodyctl", "openssl"):
            if shutil.which(program) is None:
                raise Missing("%s is not installed" % program)
        self.dir = tempfile.mkdtemp(prefix="corvane-e2e-prosody.")
        self.proc = None
        try:
            self._certificates()
            self.port = _free_port()
            self._config()
            self._start()
        except Exception:
            self.stop()
            raise

    @property
    def ca_cert(self):
        return os.path.join(self.dir, "ca.crt")

    @property
    def config(self):
        return os.path.join(self.dir, "prosody.cfg.lua")

    def _run(self, args):
        result = subprocess.run(args, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=60)
        if result.returncode != 0:
            raise RuntimeError("failed: %s\n%s" % (" ".join(args), result.stdout.decode("utf-8", "replace")))

    def _certificates(self):
        ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
        self._run(["openssl", "req", "-x509"] + ec + ["-keyout", "ca.key", "-out", "ca.crt", "-days", "3",
                                                      "-subj", "/CN=Corvane Test CA"])
        self._run(["openssl", "req"] + ec + ["-keyout", "localhost.key", "-out", "localhost.csr",
                                             "-subj", "/CN=localhost"])
        with open(os.path.join(self.dir, "ext.cnf"), "w", encoding="ascii") as f:
            f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n")
        self._run(["openssl", "x509", "-req", "-in", "localhost.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                   "-CAcreateserial", "-out", "localhost.crt", "-days", "3", "-extfile", "ext.cnf"])
        with open(os.path.join(self.dir, "localhost-chain.crt"), "wb") as out:
            for name in ("localhost.crt", "ca.crt"):
                with open(os.path.join(self.dir, name), "rb") as f:
                    out.write(f.read())
        os.makedirs(os.path.join(self.dir, "data"), exist_ok=True)
        os.chmod(os.path.join(self.dir, "localhost.key"), 0o600)

    def _config(self):
        d = self.dir
        with open(self.config, "w", encoding="utf-8") as f:
            f.write('interfaces = { "127.0.0.1" }\n'
                    "c2s_ports = { %d }\n"
                    "c2s_direct_tls_ports = { }\n"
                    "s2s_ports = { }\n"
                    "http_ports = { }\nhttps_ports = { }\ncomponent_ports = { }\n"
                    "daemonize = false\nrun_as_root = true\n"
                    'data_path = "%s/data"\n'
                    'pidfile = "%s/prosody.pid"\n'
                    'log = { info = "%s/prosody.log" }\n'
                    'modules_enabled = { "roster", "saslauth", "tls", "disco", "ping", "posix", "version" }\n'
                    'modules_disabled = { "s2s", "offline", "register", "c2s_csi" }\n'
                    'authentication = "internal_hashed"\n'
                    "c2s_require_encryption = false\n"
                    "allow_unencrypted_plain_auth = true\n"
                    'VirtualHost "localhost"\n'
                    '  ssl = { key = "%s/localhost.key", certificate = "%s/localhost-chain.crt" }\n'
                    'Component "conference.localhost" "muc"\n'
                    "  restrict_room_creation = false\n"
                    "  muc_room_default_public = true\n" % (self.port, d, d, d, d, d))

    def register(self, user, password):
        self._run(["prosodyctl", "--config", self.config, "register", user, "localhost", password])

    def _start(self):
        log = open(os.path.join(self.dir, "stdout.log"), "wb")
        self.proc = subprocess.Popen(["prosody", "--config", self.config], stdout=log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, start_new_session=True)
        log.close()
        end = time.monotonic() + 10
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                raise RuntimeError("prosody ended at start")
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.5).close()
                return
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("prosody did not listen on %d" % self.port)

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            os.kill(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.kill(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.proc = None
        shutil.rmtree(self.dir, ignore_errors=True)


def _free_port():
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
    finally:
        s.close()
