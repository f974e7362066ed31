"""A player signs in to the social overlay: from the main menu's social entry to the overlay's
Login page, types the name and the password on the overlay's own keyboard, logs in, sees the
overlay's main menu (the served avatar, the reputation stars, the advertisement) and goes Back to the game's
main menu. The program's configuration names the test web services (tests/servers), scripted
with the login chain's replies, and a chat server (prosody) the chain signs in to; both run
on free loopback ports. Driven through X input only; read from the game's trace and the
screenshots."""

import base64
import os
import shutil
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chat_server import ChatServer, Missing  # noqa: E402
from leaving import to_main_menu  # noqa: E402
from online_leaderboard import Server  # noqa: E402
from player import GS_MENUS, CaseFailed, Player, main_program  # noqa: E402

GS_SOCIAL_OVERLAY = 101
NAME, PASSWORD = "looper", "looppass"
AVATAR_RGB = (0x30, 0xD0, 0xC0)

# Where the player touches (the landscape window).
SOCIAL_ENTRY = (400, 290)          # the main menu's bottom right button
NAME_FIELD, PASSWORD_FIELD = (241, 118), (241, 175)
LOG_IN = (254, 279)
EDIT_DONE = (436, 110)              # the edit page's confirm button
OVERLAY_BACK = (60, 267)
# The overlay keyboard (lower case letters, three rows from y 162, keys 48 apart).
KEY_ROWS = [("qwertyuiop", 3), ("asdfghjkl", 27), ("zxcvbnm", 75)]


def key_point(c):
    for row, (letters, left) in enumerate(KEY_ROWS):
        i = letters.find(c)
        if i >= 0:
            return left + 48 * i + 22, 162 + 40 * row + 18
    raise ValueError("no key for %r" % c)


def png_bytes(width, height, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class OverlayPlayer(Player):
    """The player's program directory names the test web services and the chat server; the
    player accepted the current terms earlier (the stamp file of the account)."""

    def __init__(self, program, web, chat, **kw):
        super().__init__(program, **kw)
        self.web_port = web.port
        self.chat = chat

    def _write_data(self):
        super()._write_data()
        path = os.path.join(self.work, "oconf.bar")
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
        ours = {"ConfigHost": "127.0.0.1:%d" % self.web_port,
                "SkarnetURL": "http://127.0.0.1:%d/ope/skarn.php" % self.web_port,
                "SKNPHPVerNo": "12",
                "ChatServer": "127.0.0.1:%d" % self.chat.port,
                "ChatCACert": self.chat.ca_cert}
        out = []
        for line in lines:
            key = line.split(":", 1)[0]
            if key in ours:
                out.append("%s:%s" % (key, ours.pop(key)))
            else:
                out.append(line)
        out += ["%s:%s" % pair for pair in ours.items()]
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")
        with open(os.path.join(self.work, "gcTime_" + NAME), "w", encoding="ascii") as f:
            f.write("2026-01")


def script_login(web):
    def reply(fid, payload=""):
        web.command(cmd="reply", fid=str(fid), body="f|%d|r|s|%s" % (fid, payload))
    reply(15, "u|u7|t|21|gct|2026-01|un|9|")
    for fid in (99, 73, 74):
        reply(fid)
    reply(86, "1^First^a^10^")
    reply(81, "|".join(["un", "9", "n", NAME, "e", "", "ef", "0", "c", "", "a", "face9", "at", "", "r", "3",
                        "fn", "", "ln", "", "s", "0", "b", "", "ot", "0", "tt", "0"]) + "|")
    reply(101, "d" + base64.b64encode(png_bytes(64, 64, AVATAR_RGB)).decode("ascii"))
    reply(88, '<?xml version="1.0" encoding="UTF-8"?>\n<rss version="2.0">\n<channel><title>Corvane</title>'
              "<link>http://127.0.0.1/</link><description>news</description>\n"
              "<item><title>Weekend ranking: climb to the top</title><description>Double points</description>"
              "<link>http://127.0.0.1/ranking</link><attachment_id>1</attachment_id><fileType>png</fileType>"
              "<fileSize>2798</fileSize><width>200</width><height>146</height><times>3</times></item>\n"
              "</channel>\n</rss>\n")
    reply(17)


def type_text(p, field, text, name):
    p.tap(*field)
    p.sleep(1.0)
    for c in text:
        p.tap(*key_point(c))
        p.sleep(0.25)
    p.shot(name)
    p.tap(*EDIT_DONE)
    p.sleep(1.0)


def lit(image, box):
    return image.count(lambda r, g, b: r + g + b > 150, box=box)


def case(p, web):
    to_main_menu(p)
    p.advance_until(*SOCIAL_ENTRY, lambda: p.state() == GS_SOCIAL_OVERLAY, "the social overlay", tries=4)
    p.sleep(1.5)
    login = p.shot("login")
    r, g, b = login.pixel(300, 300)
    if not r > b + 60:
        raise CaseFailed("the Login page's Log in button is not drawn (%d,%d,%d)" % (r, g, b))
    empty = lit(login, (64, 118, 350, 20))
    type_text(p, NAME_FIELD, NAME, "name_typed")
    typed = p.shot("login_name")
    if lit(typed, (64, 118, 350, 20)) < empty + 40:
        raise CaseFailed("the typed name does not show in its field")
    type_text(p, PASSWORD_FIELD, PASSWORD, "password_typed")
    masked = p.shot("login_password")
    if lit(masked, (64, 175, 350, 20)) < lit(typed, (64, 175, 350, 20)) + 20:
        raise CaseFailed("the masked password does not show in its field")

    p.tap(*LOG_IN)
    # The chain runs against the servers: the overlay's menu shows the served avatar.
    menu = None
    for _ in range(40):
        p.sleep(0.5)
        menu = p.shot()
        if menu.near(68, 78, AVATAR_RGB, tolerance=12):
            break
    else:
        raise CaseFailed("the overlay's main menu with the served avatar did not come")
    p.sleep(0.5)
    menu = p.shot("overlay_menu")
    stars = [menu.count(lambda r, g, b: r > 180 and g > 140 and b < 90, box=(136 + 21 * i, 60, 20, 20))
             for i in range(5)]
    if min(stars[:3]) < 40 or max(stars[3:]) > 10:
        raise CaseFailed("three of five reputation stars should be lit: %s" % stars)
    # The served advertisement: its title under News, the program's "ad.png" in its panel.
    if lit(menu, (200, 210, 270, 60)) < 60:
        raise CaseFailed("the advertisement's title does not show under News")
    if lit(menu, (10, 184, 180, 60)) < 2000:
        raise CaseFailed("the advertisement's picture does not show")

    mark = p.mark()
    p.advance_until(*OVERLAY_BACK, lambda: p.wait_event("state", 0, lambda e: e.int("to") == GS_MENUS,
                                                        after=mark) is not None,
                    "the game's main menu", tries=3, wait=5.0)
    p.sleep(1.5)
    back = p.shot("game_menu")
    if back.near(68, 78, AVATAR_RGB, tolerance=12):
        raise CaseFailed("the overlay is still shown after Back")
    if lit(back, (0, 0, 480, 320)) < 480 * 320 // 20:
        raise CaseFailed("the game's main menu is not drawn after Back")


def main():
    try:
        chat = ChatServer()
    except Missing as e:
        print("overlay_login: skipped: no chat server on this machine (%s)" % e)
        return 77
    web = Server("webservices.py")
    shots = os.environ.get("CORVANE_E2E_SHOTS")
    try:
        chat.register(NAME, PASSWORD)
        web.command(cmd="reply", fid="1",
                    body="f|1|r|s|SkarnURL|http://127.0.0.1:%d/ope/skarn.php|type|1|SKNPHPVerNo|3" % web.port)
        script_login(web)
        with OverlayPlayer(main_program(), web, chat, name="overlay_login", budget=120.0,
                           lang="en_US.UTF-8") as p:
            try:
                case(p, web)
            finally:
                if shots:
                    os.makedirs(shots, exist_ok=True)
                    for entry in os.listdir(p.work):
                        if entry.endswith(".png"):
                            shutil.copy(os.path.join(p.work, entry), shots)
    except CaseFailed as e:
        print("overlay_login: FAILED:", e)
        return 1
    finally:
        web.stop()
        chat.stop()
    print("overlay_login: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
