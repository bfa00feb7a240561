#!/usr/bin/env python3
"""Regenerates the screenshots in docs/screenshots/: the sign-in screen, the lobby, the machine
with a win and with free spins, and both bonus games (start screen, board, the gift game's luck
popup), at 1024x768, 1280x720 and 2400x1080, named WHAT-WxH.png.

Usage: scripts/screenshots.py [BUILD_DIR] [OUT_DIR] [--screen WxH ...]
(defaults: build/ci, docs/screenshots, the three sizes; the client and the server must be built)

Starts the reference server (seeded, on free loopback ports, in a temporary data directory) and
the client headless on the virtual clock with its automation port, signs in as a guest, opens the
Commoner machine and spins with the spin button until every picture has been taken. The same
seeds give the same pictures.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from automation_client import Rpc, wait_line

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREENS = ["1024x768", "1280x720", "2400x1080"]
SERVER_SEED = 7
CLIENT_SEED = 11
MAX_SPINS = 400
FRAME_MS = 17


def start_server(build, data):
    server = subprocess.Popen(
        [os.path.join(build, "src/app/quintara-server"),
         "--config", os.path.join(ROOT, "server/quintara-server.json"),
         "--port", "0", "--http-port", "0", "--data-dir", data, "--seed", str(SERVER_SEED)],
        stdout=subprocess.PIPE, text=True)
    ready = wait_line(server, r"^quintara-server ready ")
    game = re.search(r" game=(\S+)", ready).group(1)
    http = re.search(r" http=(\S+)", ready).group(1)
    return server, game, http


def start_client(build, data, screen, game, http):
    client = subprocess.Popen(
        [os.path.join(build, "src/app/quintara"), "--headless", "--virtual-time",
         "--automation", "0", "--screen", screen, "--seed", str(CLIENT_SEED),
         "--data-dir", data, "--config", os.path.join(ROOT, "scripts/quintara-client.json"),
         "--server", game, "--http", "http://" + http],
        stdout=subprocess.PIPE, text=True)
    ready = wait_line(client, r"^quintara ready automation=")
    return client, int(ready.rsplit(":", 1)[1])


class Session:
    """One client at one screen size, playing until every picture is taken."""

    def __init__(self, rpc, out, screen):
        self.rpc = rpc
        self.out = out
        self.screen = screen
        self.spins = 0
        self.wanted = {"machine-win", "machine-freespins", "gift-start", "gift", "gift-luck",
                       "mob-start", "mob"}

    def shot(self, what):
        path = os.path.join(self.out, f"{what}-{self.screen}.png")
        self.rpc.call("screenshot", path=path)
        self.wanted.discard(what)
        print(f"screenshots: {path}")

    def sign_in(self):
        rpc = self.rpc
        rpc.call("waitFor", name="loginGuestButton", state="visible", maxMs=30000)
        rpc.advance(500)
        self.shot("signin")
        rpc.tap("loginGuestButton")
        rpc.call("waitFor", name="zLobbyScreen", state="visible", maxMs=30000)
        rpc.call("waitFor", name="_LoadingWindow", state="gone", maxMs=30000)
        rpc.advance(1000)
        self.shot("lobby")

    def enter_machine(self):
        rpc = self.rpc
        rpc.tap("commonerSlot")
        rpc.call("waitFor", name="spin", state="enabled", maxMs=30000)
        rpc.advance(1000)

    def idle(self):
        spin = self.rpc.find("spin")
        return bool(spin) and spin[0].get("enabled", False) and not self.rpc.find("giftGame") \
            and not self.rpc.find("mobGame")

    def play_gift(self):
        rpc = self.rpc
        rpc.advance(500)
        if "gift-start" in self.wanted:
            self.shot("gift-start")
        rpc.tap("giftGame")
        rpc.advance(1500)
        picks = 0
        for _ in range(2000):
            if not rpc.find("giftGame"):
                return
            if rpc.find("_giftSpecial1"):
                rpc.tap("_giftSpecial1")
                rpc.advance(600)
                if "gift-luck" in self.wanted:
                    self.shot("gift-luck")
                rpc.advance(2400)
                continue
            if rpc.find("_chipDisplay"):
                rpc.advance(1500)
                rpc.tap("_chipDisplay")
                rpc.advance(1000)
                continue
            tiles = [t for t in rpc.find("CommonerGiftTile") if t.get("frame") == 1]
            if tiles and picks < 30:
                tile = tiles[(picks * 7) % len(tiles)]
                rpc.call("tap", path=tile["path"])
                picks += 1
                rpc.advance(700)
                if picks == 6 and "gift" in self.wanted:
                    rpc.advance(1500)
                    self.shot("gift")
            else:
                rpc.advance(500)

    def play_mob(self):
        rpc = self.rpc
        rpc.advance(500)
        if "mob-start" in self.wanted:
            self.shot("mob-start")
        rpc.tap("_startButton")
        # The board some ten seconds into the game, mobs up.
        shot_at = 100
        for step in range(4000):
            if not rpc.find("mobGame"):
                return
            popup = rpc.find("CommonerMobScorePopup")
            if popup:
                rpc.advance(1500)
                rpc.call("tap", path=popup[0]["path"])
                rpc.advance(1000)
                continue
            if step == shot_at and "mob" in self.wanted:
                self.shot("mob")
            rpc.advance(FRAME_MS * 6)

    def play(self):
        rpc = self.rpc
        for _ in range(MAX_SPINS * 20):
            if not self.wanted:
                return
            window = [n for name in ("zGetFreeSpinWindow", "zFreeSpinWindow",
                                     "zFreeSpinFinishWindow") for n in rpc.find(name)]
            if window:
                rpc.advance(1000)
                rpc.call("tap", path=window[0]["path"])
                rpc.advance(1000)
                continue
            if rpc.find("giftGame"):
                self.play_gift()
                continue
            if rpc.find("mobGame"):
                self.play_mob()
                continue
            hub = rpc.call("hub")
            if hub["isFreeSpin"] and "machine-freespins" in self.wanted:
                # Free spins start on their own; the picture shows one's result, taken when the
                # tally counts it (its reels have stopped).
                tally = hub["countFreeSpin"]
                for _ in range(200):
                    rpc.advance(100)
                    now = rpc.call("hub")
                    if now["countFreeSpin"] != tally or not now["isFreeSpin"]:
                        break
                if rpc.call("hub")["isFreeSpin"] and not rpc.find("giftGame") \
                        and not rpc.find("mobGame"):
                    rpc.advance(300)
                    self.shot("machine-freespins")
                continue
            if not self.idle():
                rpc.advance(500)
                continue
            self.spins += 1
            if self.spins > MAX_SPINS:
                break
            rpc.tap("spin")
            rpc.advance(5000)
            for _ in range(20):
                if self.idle() or rpc.find("giftGame") or rpc.find("mobGame"):
                    break
                rpc.advance(500)
            win = rpc.find("lastWinTxt")
            if win and win[0].get("text") not in ("0", "") and self.idle() \
                    and "machine-win" in self.wanted:
                self.shot("machine-win")
        raise RuntimeError(f"{self.screen}: still missing {sorted(self.wanted)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build/ci"))
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, "docs/screenshots"))
    parser.add_argument("--screen", action="append")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for screen in args.screen or SCREENS:
        work = tempfile.mkdtemp(prefix="quintara-shots-")
        server = client = None
        try:
            server, game, http = start_server(args.build, os.path.join(work, "server"))
            client, port = start_client(args.build, os.path.join(work, "client"), screen, game,
                                        http)
            rpc = Rpc(port)
            session = Session(rpc, args.out, screen)
            session.sign_in()
            session.enter_machine()
            session.play()
            rpc.close()
        finally:
            for process in (client, server):
                if process and process.poll() is None:
                    process.terminate()
                    process.wait(10)
            shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
