#!/usr/bin/env python3
"""The client as a person runs it, against the reference server on loopback:

  - CPU of the desktop window at rest under Xvfb (real clock): the sign-in screen, the lobby, the
    machine before any win and after a win (its highlight cycling), each over REST_WINDOWS windows
    of WINDOW_S seconds (median and range), read from /proc/PID/stat;
  - resident memory of the desktop window on the machine screen after a win (the screens before
    it left behind), and of the headless client (virtual clock) on the machine screen at 1280x720
    and 2560x1440 (VmRSS, one process per run);
  - start-up to the sign-in screen headless on the virtual clock: from the start of the process
    to the answer of a waitFor of the guest button (one process per run);
  - headless autoplay (--autoplay): spins per wall second between its first and last spin line.

Beside them, the floor of the same run: a memcpy of a 1280x720 frame. Every figure is the median
of RUNS runs with its range; a figure past its budget is marked OVER and the exit status is 2.
"""

import argparse
import ctypes
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from automation_client import Rpc, stop, wait_line  # noqa: E402

SERVER_SEED = 7
CLIENT_SEED = 11
TICKS = os.sysconf("SC_CLK_TCK")
PAGE = os.sysconf("SC_PAGE_SIZE")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def rss_mib(pid):
    with open(f"/proc/{pid}/statm") as f:
        return int(f.read().split()[1]) * PAGE / (1 << 20)


class Xvfb:
    def __init__(self):
        self.process = None
        self.display = None
        if not shutil.which("Xvfb"):
            return
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 32).decode().strip()
        os.close(read)
        self.display = ":" + number if number else None

    def close(self):
        stop(self.process)


class Game:
    """The reference server with a data directory of its own, and clients against it."""

    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.server = subprocess.Popen(
            [args.server, "--config", args.server_config, "--port", "0", "--http-port", "0",
             "--data-dir", os.path.join(work, "server"), "--seed", str(SERVER_SEED)],
            stdout=subprocess.PIPE, text=True)
        ready = wait_line(self.server, r"^quintara-server ready ")
        self.game = re.search(r" game=(\S+)", ready).group(1)
        self.http = re.search(r" http=(\S+)", ready).group(1)
        self.clients = 0

    def client_args(self, extra):
        self.clients += 1
        data = os.path.join(self.work, f"client{self.clients}")
        return [self.args.client, "--seed", str(CLIENT_SEED), "--data-dir", data,
                "--config", self.args.client_config, "--server", self.game,
                "--http", "http://" + self.http] + extra

    def start(self, extra, env=None):
        client = subprocess.Popen(self.client_args(extra), stdout=subprocess.PIPE, text=True,
                                  env=env)
        ready = wait_line(client, r"^quintara ready automation=")
        return client, Rpc(int(ready.rsplit(":", 1)[1]))

    def close(self):
        stop(self.server)


def sign_in(rpc):
    rpc.wait("loginGuestButton", "visible")
    rpc.tap("loginGuestButton")
    rpc.wait("zLobbyScreen", "visible")
    rpc.wait("_LoadingWindow", "gone")


def enter_machine(rpc):
    rpc.tap("commonerSlot")
    rpc.wait("spin", "enabled")


def spin_until_win(rpc, real_time, most=60):
    """Spins with the spin button until a spin wins chips with the machine idle afterwards."""
    for _ in range(most):
        rpc.tap("spin")
        if not real_time:
            rpc.call("advance", ms=3000)
        rpc.wait("spin", "enabled", 20000)
        win = rpc.find("lastWinTxt")
        if win and win[0].get("text") not in ("0", "") and not rpc.find("giftGame") \
                and not rpc.find("mobGame") and not rpc.find("zGetFreeSpinWindow"):
            return
    raise RuntimeError(f"no plain win in {most} spins")


def memcpy_ms(width=1280, height=720, copies=50):
    size = width * height * 4
    source = (ctypes.c_char * size)()
    target = (ctypes.c_char * size)()
    start = time.perf_counter()
    for _ in range(copies):
        ctypes.memmove(target, source, size)
    return (time.perf_counter() - start) * 1000 / copies


class Report:
    def __init__(self):
        self.over = False

    def figure(self, what, values, unit, budget, higher_is_better=False, digits=1):
        if not values:
            print(f"{what:58s} skipped")
            return
        median = statistics.median(values)
        bad = budget is not None and (median < budget if higher_is_better else median > budget)
        self.over |= bad
        sign = ">=" if higher_is_better else "<="
        limit = f"; budget {sign} {budget}" if budget is not None else ""
        print(f"{what:58s} {median:9.{digits}f} {unit:6s} (range {min(values):.{digits}f}-"
              f"{max(values):.{digits}f}, {len(values)} runs{limit})"
              + ("  OVER" if bad else ""), flush=True)


def start_window(game, xvfb):
    """The client in a 1280x720 desktop window on the virtual display, with its port."""
    env = dict(os.environ, DISPLAY=xvfb.display)
    env.pop("SDL_VIDEODRIVER", None)
    return game.start(["--automation", "0", "--screen", "1280x720"], env)


def desktop(args, game, xvfb, report):
    if not xvfb.display:
        for what in ("sign-in", "lobby", "machine before a win", "machine after a win"):
            report.figure(f"desktop CPU at rest, {what} (no Xvfb)", [], "%",
                          3.0 if what == "lobby" else 1.0)
        report.figure("desktop resident memory, machine screen (no Xvfb)", [], "MiB", 90)
        return
    client, rpc = start_window(game, xvfb)
    cpu = {}
    wakeups = {}

    def rest(what, window_s):
        time.sleep(args.settle)
        values = []
        switches = []
        for _ in range(args.windows):
            wall = time.perf_counter()
            used = cpu_seconds(client.pid)
            woken = wakeups_of(client.pid)
            time.sleep(window_s)
            elapsed = time.perf_counter() - wall
            values.append((cpu_seconds(client.pid) - used) / elapsed * 100)
            switches.append((wakeups_of(client.pid) - woken) / elapsed)
        cpu[what] = values
        wakeups[what] = switches

    try:
        rpc.wait("loginGuestButton", "visible")
        rest("sign-in", args.window_s)
        sign_in(rpc)
        # The lobby's cards shimmer one at a time every 4 s: each window holds two sweeps.
        rest("lobby", max(args.window_s, 8.0))
        enter_machine(rpc)
        rest("machine before a win", args.window_s)
        spin_until_win(rpc, real_time=True)
        rest("machine after a win", args.window_s)
        memory = rss_mib(client.pid)
    finally:
        rpc.close()
        stop(client)
    for what, values in cpu.items():
        # The living lobby (its shimmering cards) may take up to 3% of a core; the rest, 1%.
        report.figure(f"desktop CPU at rest, {what}", values, "%", 3.0 if what == "lobby" else 1.0,
                      digits=2)
        report.figure("  its context switches (main thread)", wakeups[what], "/s", None,
                      digits=0)
    return memory


def desktop_memory(game, xvfb):
    """VmRSS of a desktop window that went through the sign-in screen and the lobby to a win."""
    client, rpc = start_window(game, xvfb)
    try:
        rpc.wait("loginGuestButton", "visible")
        sign_in(rpc)
        enter_machine(rpc)
        spin_until_win(rpc, real_time=True)
        time.sleep(3)
        return rss_mib(client.pid)
    finally:
        rpc.close()
        stop(client)


def wakeups_of(pid):
    """Voluntary and involuntary context switches of the process's main thread."""
    total = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def headless_memory(game, screen):
    client, rpc = game.start(["--headless", "--virtual-time", "--automation", "0",
                              "--screen", screen])
    try:
        sign_in(rpc)
        enter_machine(rpc)
        rpc.call("advance", ms=1000)
        rpc.call("screenshot", path=os.path.join(game.work, "shot.png"))  # a frame drawn
        return rss_mib(client.pid)
    finally:
        rpc.close()
        stop(client)


def startup_ms(game):
    start = time.perf_counter()
    client, rpc = game.start(["--headless", "--virtual-time", "--automation", "0"])
    try:
        rpc.wait("loginGuestButton", "visible")
        return (time.perf_counter() - start) * 1000
    finally:
        rpc.close()
        stop(client)


def autoplay_rate(game, spins):
    client = subprocess.Popen(game.client_args(["--autoplay", str(spins)]),
                              stdout=subprocess.PIPE, text=True)
    first = last = None
    count = 0
    for line in client.stdout:
        if line.startswith("spin "):
            last = time.perf_counter()
            count += 1
            if first is None:
                first = last
    if client.wait() != 0 or count < 2:
        raise RuntimeError(f"autoplay failed after {count} spins")
    return (count - 1) / (last - first)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--client", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--server-config", required=True)
    parser.add_argument("--client-config", required=True)
    parser.add_argument("--runs", type=int, default=int(os.environ.get("BENCH_RUNS", 5)))
    parser.add_argument("--windows", type=int, default=5, help="CPU windows per screen")
    parser.add_argument("--window-s", type=float, default=2.0, help="seconds of a CPU window")
    parser.add_argument("--settle", type=float, default=1.0, help="seconds before measuring")
    parser.add_argument("--spins", type=int, default=300, help="spins of an autoplay run")
    parser.add_argument("--only", action="append", help="desktop, memory, startup, autoplay")
    args = parser.parse_args()
    only = set(args.only or ["desktop", "memory", "startup", "autoplay"])

    report = Report()
    print(f"{'floor: memcpy of a 1280x720 frame':58s} {statistics.median([memcpy_ms() for _ in range(args.runs)]):9.3f} ms", flush=True)
    work = tempfile.mkdtemp(prefix="quintara-bench-desktop-")
    xvfb = Xvfb() if "desktop" in only else None
    game = Game(args, work)
    try:
        if "desktop" in only:
            memory = desktop(args, game, xvfb, report)
            if memory:
                memory = [memory] + [desktop_memory(game, xvfb) for _ in range(args.runs - 1)]
            report.figure("desktop resident memory, machine screen", memory or [], "MiB", 90)
        if "memory" in only:
            for screen, budget in (("1280x720", 50), ("2560x1440", 80)):
                report.figure(f"headless resident memory, machine screen {screen}",
                              [headless_memory(game, screen) for _ in range(args.runs)], "MiB",
                              budget)
        if "startup" in only:
            report.figure("start-up to the sign-in screen, headless, virtual time",
                          [startup_ms(game) for _ in range(args.runs)], "ms", 60)
        if "autoplay" in only:
            report.figure("headless autoplay, spins per wall second",
                          [autoplay_rate(game, args.spins) for _ in range(args.runs)], "/s",
                          1000, higher_is_better=True, digits=0)
        print(f"{'floor: memcpy of a 1280x720 frame (again)':58s} {statistics.median([memcpy_ms() for _ in range(args.runs)]):9.3f} ms")
    finally:
        game.close()
        if xvfb:
            xvfb.close()
        shutil.rmtree(work, ignore_errors=True)
    return 2 if report.over else 0


if __name__ == "__main__":
    sys.exit(main())
