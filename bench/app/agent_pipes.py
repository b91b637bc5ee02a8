"""What the app benchmarks driven from outside share: a private X server and
tarnwick-mcp on pipes, spoken to as an agent's client does."""

import io
import json
import os
import subprocess


def start_xvfb():
    """Starts Xvfb on a free display; returns the server and its display name."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        display += chunk
    os.close(read)
    return server, ":" + display.decode().strip()


class Helper:
    """tarnwick-mcp on pipes, as an agent's client starts it."""

    def __init__(self, program, folder, env, client):
        self.process = subprocess.Popen([program], cwd=folder, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.next_id = 0
        # The pipe itself is unbuffered so each request leaves at once; its
        # answers are read through a buffer, as readline on a raw pipe reads
        # one byte per system call and eight such readers starve each other.
        self.reader = io.BufferedReader(self.process.stdout, 1 << 16)
        self.request("initialize", {"protocolVersion": "2025-06-18", "capabilities": {},
                                    "clientInfo": {"name": client, "version": "1.0"}})
        self.send({"jsonrpc": "2.0", "method": "notifications/initialized"})

    def send(self, message):
        self.process.stdin.write((json.dumps(message) + "\n").encode())

    def request(self, method, params):
        self.next_id += 1
        wanted = self.next_id
        self.send({"jsonrpc": "2.0", "id": wanted, "method": method, "params": params})
        while True:
            line = self.reader.readline()
            if not line:
                raise RuntimeError("the helper ended")
            message = json.loads(line)
            if "method" in message and "id" in message:  # roots/list and the like: answered empty
                self.send({"jsonrpc": "2.0", "id": message["id"], "result": {"roots": []}})
            elif message.get("id") == wanted:
                return message

    def call(self, tool, arguments):
        answer = self.request("tools/call", {"name": tool, "arguments": arguments})
        result = answer.get("result", {})
        if "error" in answer or result.get("isError"):
            raise RuntimeError(f"{tool} failed: {json.dumps(answer)[:300]}")
        return result

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)
