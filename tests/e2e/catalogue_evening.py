"""A player opens the promotion catalogue: from the main menu's catalogue entry the catalogue
sends its information ping, downloads its newer configuration and the packages of the games it
lacks from the test catalogue server (tests/servers/catalogue.py, a redirect and a package port
on free loopback ports, named in the program's "oconf.bar" as an operator would), and shows its
pages upright in the window. The player goes to the catalogue list, scrolls to the game the
downloaded configuration added (its downloaded icon on its row), opens its page (its downloaded
screenshot), buys it (the game hands the server's link to the browser stand-in, which prints
it), goes back to the list and leaves the catalogue for the main menu. Driven through X input
only; read from the screenshots, the game's trace and output, and the requests the server saw."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from evening import Server, ServedPlayer, cpu_seconds, keep_shots, lit  # noqa: E402
from leaving import to_main_menu  # noqa: E402
from player import GS_MENUS, CaseFailed, main_program  # noqa: E402

GS_PROMO_CATALOGUE = 102
CPU_GUIDANCE_S = 30.0   # printed, never asserted

CATALOGUE_ENTRY = (240, 290)        # the main menu's bottom middle button
# The catalogue's own frame is 320 x 480 portrait, shown upright in the middle of the window
# at two thirds of its size; its points are given in that frame.
LETTERBOX_X, LETTERBOX_W = 133, 214
CATALOGUE_TAB = (280, 455)
BACK_BUTTON = (41, 35)
BUY_BUTTON = (250, 130)             # on a game's page
# The added game's pictures: its two mountain slopes.
SLOPES = [(0x5B, 0x7D, 0xA8), (0x3E, 0x5F, 0x8A)]


def window_point(x, y):
    """A point of the catalogue's portrait frame as the window shows it."""
    return LETTERBOX_X + (x * 320 + 479) // 480, (y * 320 + 479) // 480


def window_box(x, y, w, h):
    x0, y0 = window_point(x, y)
    x1, y1 = window_point(x + w, y + h)
    return x0, y0, min(x1, 480) - x0, min(y1, 320) - y0


def slope_pixels(image, box):
    def near(r, g, b):
        return any(abs(r - s[0]) <= 14 and abs(g - s[1]) <= 14 and abs(b - s[2]) <= 14 for s in SLOPES)
    return image.count(near, box=box)


class CatalogueServer(Server):
    """tests/servers/catalogue.py: its redirect port and its package port."""

    def __init__(self):
        super().__init__("catalogue.py", ports=2)
        self.redirect, self.package = self.ports
        self.seen = []

    def serve_folder(self, folder, buy_link):
        """The sample data's server content: the configuration on the redirect port, every game
        package on the package port, and the buy link as the body of the link requests."""
        self.command(cmd="script", path="/redir/palm141.php", file=os.path.join(folder, "config"), port="redirect")
        for name in sorted(os.listdir(folder)):
            if name.endswith(".VTR"):
                self.command(cmd="script", path="/VitraPackages/PALM/" + name, file=os.path.join(folder, name),
                             port="package")
        self.command(cmd="script", path="/redir/", body=buy_link, port="redirect")

    def requests(self):
        """Every request seen so far, as (port name, request line)."""
        while True:
            line = self.command(cmd="next", timeout_ms=0)
            if not line.startswith("REQ\t"):
                return self.seen
            _, port, raw = line.split("\t", 2)
            self.seen.append((port, raw.split("\\r\\n", 1)[0]))

    def wait_request(self, port, prefix, timeout, clock=time.monotonic):
        """The first request seen on the port whose path (and query) starts with prefix, waiting
        up to timeout seconds of clock (the player's, to wait at the game's pace)."""
        end = clock() + timeout
        while True:
            for seen_port, line in self.requests():
                words = line.split(" ")
                target = words[1] if len(words) > 2 else ""
                if "://" in target:
                    rest = target.split("://", 1)[1]
                    target = "/" + rest.split("/", 1)[1] if "/" in rest else "/"
                if seen_port == port and target.startswith(prefix):
                    return line
            if clock() > end:
                return None
            time.sleep(0.2)


class CataloguePlayer(ServedPlayer):
    """The player's program directory names the test catalogue server in "oconf.bar", which
    serves the sample data's catalogue content."""

    def __init__(self, program, server, buy_link, **kw):
        super().__init__(program, {"CatalogueHost": "127.0.0.1:%d" % server.redirect,
                                   "CataloguePackageHost": "127.0.0.1:%d" % server.package}, **kw)
        self.server = server
        self.buy_link = buy_link

    def _write_data(self):
        super()._write_data()
        content = os.path.join(self.work, "catalogue-server")
        if not os.path.isdir(content):
            raise CaseFailed("the sample data has no catalogue-server/ content to serve")
        self.server.serve_folder(content, self.buy_link)

    def output_line(self, prefix, timeout):
        """The first line of the game's output starting with prefix, waiting up to timeout."""
        end = self.clock() + timeout
        while True:
            with open(os.path.join(self.work, "game.log"), "rb") as f:
                for line in f.read().decode("utf-8", "replace").splitlines():
                    if line.startswith(prefix):
                        return line
            if self.clock() > end:
                return None
            self.sleep(0.1)


def tap_device(p, x, y):
    p.tap(*window_point(x, y))


def case(p, server):
    to_main_menu(p)
    menu = p.shot("main_menu")
    p.advance_until(*CATALOGUE_ENTRY, lambda: p.state() == GS_PROMO_CATALOGUE, "the catalogue", tries=3, wait=4.0)

    # The ping and the configuration go to the redirect port, the packages to the package port.
    for port, path, what in (("redirect", "/redir/palmloading.php?", "the information ping"),
                             ("redirect", "/redir/palm141.php?", "the configuration request"),
                             ("package", "/VitraPackages/PALM/FRST_EN.VTR", "the added game's package request")):
        if server.wait_request(port, path, 25.0, p.clock) is None:
            raise CaseFailed("the server saw no %s on its %s port; it saw %s" % (what, port, server.requests()))
    p.sleep(2.0)  # the package saved, the lists rebuilt

    first = p.shot("best_sellers")
    if lit(first, (0, 0, LETTERBOX_X - 2, 320)) > 0 or lit(first, (LETTERBOX_X + LETTERBOX_W + 2, 0, 130, 320)) > 0:
        raise CaseFailed("the catalogue does not stand upright in the middle of the window")
    header = first.pixel(*window_point(200, 30))
    if not header[2] > header[0] + 20:
        raise CaseFailed("the catalogue's header is not drawn (%d,%d,%d)" % header)

    # The catalogue list, scrolled to its end: the added game's row with its downloaded icon.
    tap_device(p, *CATALOGUE_TAB)
    p.sleep(1.5)
    x0, y0 = window_point(160, 400)
    x1, y1 = window_point(160, 100)
    p.drag(x0, y0, x1, y1, duration=0.6, steps=12)
    p.sleep(2.5)
    listed = p.shot("catalogue_list")
    icons = window_box(0, 80, 80, 350)
    if slope_pixels(listed, icons) < 300:
        raise CaseFailed("the added game's downloaded icon is not on the catalogue list")
    rows = [y for y in range(icons[1], icons[1] + icons[3])
            if slope_pixels(listed, (icons[0], y, icons[2], 1)) > 4]
    row_y = (rows[0] + rows[-1]) // 2

    # Its page: the downloaded screenshot under the description.
    p.tap(LETTERBOX_X + LETTERBOX_W // 2, row_y)
    p.sleep(1.5)
    page = p.shot("game_page")
    if slope_pixels(page, window_box(0, 260, 320, 180)) < 1500:
        raise CaseFailed("the added game's page does not show its downloaded screenshot")

    # Buy: the link the server gives is handed to the browser stand-in.
    tap_device(p, *BUY_BUTTON)
    opened = p.output_line("Open in a browser: ", 20.0)
    if opened is None:
        raise CaseFailed("no link was handed to the browser")
    if opened != "Open in a browser: " + p.buy_link:
        raise CaseFailed("the browser got %r, not the server's link %s" % (opened, p.buy_link))
    if server.wait_request("redirect", "/redir/?from=CORV&op=PALM&pp=1&game=FRST&", 5.0, p.clock) is None:
        raise CaseFailed("the buy link was not asked of the redirect server")

    # Back to the list, then out of the catalogue.
    tap_device(p, *BACK_BUTTON)
    p.sleep(1.5)
    back = p.shot("list_again")
    if slope_pixels(back, window_box(0, 260, 320, 180)) >= 1500:
        raise CaseFailed("Back on the game page did not return to the list")
    mark = p.mark()
    p.key("Escape")
    if p.wait_event("state", 15.0, lambda e: e.int("to") == GS_MENUS, after=mark) is None:
        raise CaseFailed("the catalogue did not close to the menus")
    p.sleep(1.5)
    again = p.shot("main_menu_again")
    changed = again.difference(menu, box=(0, 0, 480, 320))
    if changed > 480 * 320 // 20:
        raise CaseFailed("the main menu after the catalogue differs from before in %d pixels" % changed)

    cpu = cpu_seconds(p.game.pid)
    print("catalogue_evening: the program used %.1f CPU-s (guidance: %.0f)" % (cpu, CPU_GUIDANCE_S))


def main():
    server = CatalogueServer()
    buy_link = "http://127.0.0.1:%d/shop/FRST" % server.redirect
    try:
        with CataloguePlayer(main_program(), server, buy_link, name="catalogue_evening", budget=150.0,
                             lang="en_US.UTF-8") as p:
            try:
                case(p, server)
            finally:
                keep_shots(p)
    except CaseFailed as e:
        print("catalogue_evening: FAILED:", e)
        return 1
    finally:
        server.stop()
    print("catalogue_evening: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
