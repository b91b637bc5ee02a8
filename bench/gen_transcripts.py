#!/usr/bin/env python3
"""Writes a synthetic Claude Code transcript folder for the usage-scan benchmark.

The shape follows what a heavy user's ~/.claude/projects holds: one folder per
working directory, one JSON-lines file per session, assistant messages with
usage, tool calls and tool results of 1-20 KB, and sessions that claim tasks on
the board through its MCP tools. A fixed seed makes every run the same corpus.

    gen_transcripts.py OUT_DIR [--files 200] [--megabytes 500] [--big 4] [--seed 7]

Writes OUT_DIR/projects/<folder>/<session>.jsonl and OUT_DIR/manifest.json
(the project folders, key prefixes and task counts the benchmark seeds its
database with). Prints the total size.
"""

import argparse
import json
import os
import random
import string
import uuid
from datetime import datetime, timedelta, timezone

PROJECTS = 8
TASKS_PER_PROJECT = 200
UNKNOWN_FOLDERS = 2  # folders that match no project
TOOLS = ["Bash", "Read", "Edit", "Grep", "Write", "Glob"]
MODELS = ["claude-opus-4-8", "claude-sonnet-4-6", "claude-haiku-4-5-20251001"]


def prefix_of(index):
    return "P" + string.ascii_uppercase[index]


class Session:
    def __init__(self, rng, pool, cwd, prefix, start):
        self.rng = rng
        self.pool = pool
        self.cwd = cwd
        self.prefix = prefix
        self.session = str(uuid.UUID(int=rng.getrandbits(128)))
        self.time = start
        self.parent = None
        self.counter = 0

    def _text(self, size):
        offset = self.rng.randrange(0, len(self.pool) - size)
        return self.pool[offset:offset + size]

    def _base(self, kind):
        self.time += timedelta(seconds=self.rng.uniform(1, 90))
        self.counter += 1
        line_id = str(uuid.UUID(int=self.rng.getrandbits(128)))
        base = {
            "parentUuid": self.parent,
            "isSidechain": self.rng.random() < 0.03,
            "userType": "external",
            "cwd": self.cwd,
            "sessionId": self.session,
            "version": "2.0.14",
            "gitBranch": "main",
            "type": kind,
            "uuid": line_id,
            "timestamp": self.time.strftime("%Y-%m-%dT%H:%M:%S.") + f"{self.time.microsecond // 1000:03d}Z",
        }
        self.parent = line_id
        return base

    def assistant(self, blocks):
        line = self._base("assistant")
        message_id = "msg_" + "".join(self.rng.choices(string.ascii_letters + string.digits, k=24))
        line["message"] = {
            "id": message_id,
            "type": "message",
            "role": "assistant",
            "model": self.rng.choice(MODELS),
            "content": blocks,
            "stop_reason": "tool_use",
            "stop_sequence": None,
            "usage": {
                "input_tokens": self.rng.randrange(1, 400),
                "cache_creation_input_tokens": self.rng.randrange(0, 20000),
                "cache_read_input_tokens": self.rng.randrange(0, 150000),
                "output_tokens": self.rng.randrange(1, 3000),
                "service_tier": "standard",
            },
        }
        line["requestId"] = "req_" + "".join(self.rng.choices(string.ascii_letters + string.digits, k=24))
        return line

    def user_result(self, call_id, content):
        line = self._base("user")
        line["message"] = {"role": "user", "content": [
            {"tool_use_id": call_id, "type": "tool_result", "content": content}]}
        return line

    def user_prompt(self):
        line = self._base("user")
        line["message"] = {"role": "user", "content": self._text(self.rng.randrange(40, 400))}
        return line

    def call_id(self):
        return "toolu_" + "".join(self.rng.choices(string.ascii_letters + string.digits, k=24))

    def work_step(self):
        """An assistant message calling an ordinary tool, and its result."""
        call = self.call_id()
        tool = self.rng.choice(TOOLS)
        text = {"type": "text", "text": self._text(self.rng.randrange(50, 600))}
        use = {"type": "tool_use", "id": call, "name": tool, "input": {"command": self._text(60)}}
        result = self._text(self.rng.randrange(1024, 20 * 1024))
        return [self.assistant([text, use]), self.user_result(call, result)]

    def board_step(self):
        """A board tool call: claim through next_task or update_task, or finish."""
        call = self.call_id()
        number = self.rng.randrange(1, TASKS_PER_PROJECT + 1)
        key = f"{self.prefix}-{number}"
        roll = self.rng.random()
        if roll < 0.4:
            use = {"type": "tool_use", "id": call, "name": "mcp__tarnwick__next_task", "input": {}}
            payload = {"also_in_progress": [f"{self.prefix}-{self.rng.randrange(1, 50)}"], "claimed": True,
                       "task": {"key": key, "title": "Task", "status": "in_progress", "description": self._text(200)}}
            content = [{"type": "text", "text": json.dumps(payload, separators=(",", ":"), sort_keys=True)},
                       {"type": "text", "text": f"Claimed {key}: Task."}]
        else:
            status = self.rng.choice(["in_progress", "in_progress", "in_review", "done"])
            use = {"type": "tool_use", "id": call, "name": "mcp__tarnwick__update_task",
                   "input": {"key": key, "status": status}}
            content = [{"type": "text", "text": json.dumps({"key": key, "status": status})},
                       {"type": "text", "text": f"Updated {key}."}]
        return [self.assistant([use]), self.user_result(call, content)]


def write_session(path, rng, pool, cwd, prefix, target_bytes):
    start = datetime(2026, 1, 1, tzinfo=timezone.utc) + timedelta(minutes=rng.randrange(0, 400000))
    session = Session(rng, pool, cwd, prefix, start)
    tracked = rng.random() < 0.7
    written = 0
    with open(path, "w", encoding="utf-8") as out:
        while written < target_bytes:
            if session.counter % 40 == 0:
                lines = [session.user_prompt()]
            elif tracked and rng.random() < 0.05:
                lines = session.board_step()
            else:
                lines = session.work_step()
            for line in lines:
                text = json.dumps(line, separators=(",", ":"), ensure_ascii=False) + "\n"
                out.write(text)
                written += len(text.encode("utf-8"))
    return written


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--megabytes", type=int, default=500)
    parser.add_argument("--big", type=int, default=4, help="files of 50 MB among them")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    words = ["alpha", "build", "cache", "delta", "error", "file", "git", "handler", "index", "json", "kernel",
             "line", "merge", "node", "output", "parse", "query", "route", "state", "token", "update", "value",
             "\u00e9t\u00e9", "na\u00efve", "\\path\\to", "\"quoted\"", "tab\there", "TW-12"]
    pool = " ".join(rng.choice(words) for _ in range(400000))

    root = os.path.join(args.out, "projects")
    os.makedirs(root, exist_ok=True)
    folders = [f"/bench/repo-{i}" for i in range(PROJECTS)] + [f"/bench/unknown-{i}" for i in range(UNKNOWN_FOLDERS)]

    total_target = args.megabytes * 1_000_000
    big_bytes = 50_000_000
    small_count = max(args.files - args.big, 1)
    small_target = max((total_target - args.big * big_bytes) // small_count, 10_000)

    total = 0
    for index in range(args.files):
        folder_index = index % len(folders)
        cwd = folders[folder_index]
        prefix = prefix_of(folder_index)
        folder = os.path.join(root, cwd.replace("/", "-"))
        os.makedirs(folder, exist_ok=True)
        target = big_bytes if index < args.big else int(small_target * rng.uniform(0.3, 1.7))
        path = os.path.join(folder, f"{uuid.UUID(int=rng.getrandbits(128))}.jsonl")
        total += write_session(path, rng, pool, cwd, prefix, target)

    manifest = {"projects": [{"repo": folders[i], "prefix": prefix_of(i), "tasks": TASKS_PER_PROJECT}
                             for i in range(PROJECTS)]}
    with open(os.path.join(args.out, "manifest.json"), "w") as out:
        json.dump(manifest, out)
    print(f"{args.files} files, {total / 1e6:.1f} MB in {root}")


if __name__ == "__main__":
    main()
