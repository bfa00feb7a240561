"""The automation port's client and the process helpers that the scripts and the benchmark
harnesses share: one JSON-RPC call per line (newline-delimited JSON-RPC 2.0 over TCP), the ready line
of a started process, and stopping it."""

import json
import re
import socket
import subprocess
import threading


class Rpc:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port))
        self.file = self.sock.makefile("rw", encoding="utf-8", newline="\n")
        self.next_id = 1

    def call(self, method, **params):
        request = {"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params}
        self.next_id += 1
        self.file.write(json.dumps(request) + "\n")
        self.file.flush()
        answer = json.loads(self.file.readline())
        if "error" in answer:
            raise RuntimeError(f"{method} {params}: {answer['error']}")
        return answer["result"]

    def find(self, name):
        return self.call("find", name=name, visibleOnly=True)

    def tap(self, name):
        nodes = self.find(name)
        if not nodes:
            raise RuntimeError(f"no visible {name}")
        self.call("tap", path=nodes[0]["path"])

    def advance(self, ms):
        return self.call("advance", ms=ms)

    def wait(self, name, state, ms=30000):
        return self.call("waitFor", name=name, state=state, maxMs=ms)

    def close(self):
        try:
            self.call("quit")
        except (OSError, RuntimeError, ValueError):
            pass
        self.sock.close()


def drain(process):
    """Reads and drops the rest of the process's output, so that a full pipe never stops it."""
    threading.Thread(target=lambda: [None for _ in process.stdout], daemon=True).start()


def wait_line(process, pattern):
    """The first line of the process's output that matches; the rest is drained."""
    for line in process.stdout:
        if re.search(pattern, line):
            drain(process)
            return line
    raise RuntimeError(f"{process.args[0]} ended before printing {pattern}")


def stop(process):
    if process and process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
