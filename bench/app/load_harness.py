#!/usr/bin/env python3
"""The running application under its agents' load, measured from outside.

Starts a private X server (Xvfb, no GPU) and the built application on a board
of 1,000 tasks in a private support folder, with the software scene graph.
Real helpers (build/bin/tarnwick-mcp) write over their pipes; real empty
datagrams go into the change-signal folder. Meanwhile a probe asks the GUI
thread every 50 ms whether it answers: it connects to the application's
single-instance socket, sends a line that is not a request and times until
the application (whose GUI thread reads every line) hangs up. The longest
wait of any probe is the GUI thread's longest stall, to within the probe's
own period (a wait that began before a case and ran into it counts for the
case). The application's resident memory is sampled as well; for the large
text cases the notes add `gui_cpu_ms`, the CPU time of the GUI thread from the
case's write to the end of its settle time, which a loaded machine disturbs
less than the stalls.

    bench/app/load_harness.py [--build build] [--cases writers,flood,...]

Cases: idle, writers (8 helpers writing at full speed for 10 s), flood (20,000
datagrams in 2 s, then one write), tags (a task with 2,000 tags and one with
a 2 MB tag), note (a task opened as a person would, through the search
palette, once more if the page did not show, then a 10 MB note added to it by
an agent; `page_shown` in its notes). Every run works in a
fresh temporary folder and removes it.

After each case's last write the screen is grabbed every 100 ms (a GetImage
request to the X server, never the application), as cells of 64 x 8 pixels.
Cells that keep changing through the end of the settle time are an agent's
ambient motion (its working trail, its breathing dot, drawn as long as it
counts as active), not the board's state: they are left out of both figures,
and their number is noted.
- `final ms`: how long after the last write the screen first showed its final
  content: the latest, over the cells, of the first picture in which a cell
  showed what it shows at the end. A card an agent changed rings once (an
  outline that grows over the card and past its edge while it fades out, 1 s
  by design, after the card is shown); a cell it crosses leaves its final
  picture and comes back to it, so the pulse does not count here.
- `still ms`: how long after the last write the picture last changed at all,
  the pulse included: a write's board at rest comes a second after it is drawn.
A picture still changing when the case's settle time ends is shown as `>` the
settle time; a board final in the first picture after the load as `<` that
picture's time. The screen is not read during the load: each read costs the X
server, which the application waits for to paint.

Memory: `peak MB` is the highest resident set of the case, `after MB` at its
end; for a case that opens a page (note), `closed MB` is read 5 s after the
page is closed with Escape, as a person closes it. The run's peak is printed
last.
Only the standard library, Xvfb and xdotool: what the test
dependencies install.
"""

import argparse
import glob
import json
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

from agent_pipes import Helper, start_xvfb

PROBE_PERIOD = 0.05


class Probe(threading.Thread):
    """Asks the GUI thread every PROBE_PERIOD; keeps every wait with its time."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.path = path
        self.samples = []  # (start, wait in seconds)
        self.running = True

    def ask(self):
        start = time.monotonic()
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
            connection.settimeout(120)
            connection.connect(self.path)
            connection.sendall(b"probe\n")
            while connection.recv(64):
                pass
        return start, time.monotonic() - start

    def run(self):
        while self.running:
            try:
                start, wait = self.ask()
            except OSError:
                start, wait = time.monotonic(), None
            if wait is not None:
                self.samples.append((start, wait))
            time.sleep(max(0.0, PROBE_PERIOD - (wait or 0)))

    def waits_between(self, begin, end):
        # A wait that began before `begin` and was still going then counts
        # too: a stall the case caused may have caught a probe already asked.
        return [wait for start, wait in self.samples if start <= end and start + wait >= begin]


class Memory(threading.Thread):
    """The application's resident set, every 100 ms."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.samples = []
        self.running = True

    def rss(self):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        return 0

    def run(self):
        while self.running:
            try:
                self.samples.append((time.monotonic(), self.rss()))
            except OSError:
                return
            time.sleep(0.1)

    def peak_between(self, begin, end):
        values = [mb for at, mb in self.samples if begin <= at <= end]
        return max(values) if values else 0


def seed(helper, repo, tasks):
    helper.call("create_project", {"name": "Load", "repo_path": repo, "key_prefix": "LD"})
    statuses = ["todo", "in_progress", "done", "todo", "backlog"]
    # A new task starts in Todo or the backlog; the others are moved after.
    for first in range(0, tasks, 50):
        batch = [{"title": f"Task {n} of the load board", "status": "backlog" if statuses[n % 5] == "backlog" else "todo",
                  "tags": ["load", f"group-{n % 7}"]}
                 for n in range(first, min(tasks, first + 50))]
        helper.call("add_tasks", {"tasks": batch, "project": "LD"})
    for n in range(tasks):
        if statuses[n % 5] in ("in_progress", "done"):
            helper.call("update_task", {"key": f"LD-{n + 1}", "status": statuses[n % 5]})


def writers_case(ctx):
    """8 helpers, each updating its own tasks as fast as its answers come."""
    count = [0] * 8
    stop = time.monotonic() + 10
    last = [0.0]

    def write(index):
        helper = Helper(ctx.helper, ctx.repo, ctx.env, f"load-agent-{index}")
        n = 0
        while time.monotonic() < stop:
            key = f"LD-{1 + index * 100 + n % 100}"
            helper.call("update_task", {"key": key, "title": f"Written by agent {index}, turn {n}"})
            n += 1
            count[index] += 1
            last[0] = time.monotonic()
        helper.close()
        ctx.last_write = max(ctx.last_write, last[0])

    threads = [threading.Thread(target=write, args=(i,)) for i in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return {"writes": sum(count), "writes_per_s": round(sum(count) / 10)}


def flood_case(ctx):
    """20,000 empty datagrams in 2 s to every observer, then one real write."""
    folder = os.path.join(ctx.runtime, "tarnwick", "notify", "app.tarnwick.db.changed")
    sockets = glob.glob(os.path.join(folder, "*.sock"))
    sender = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    sender.setblocking(False)
    sent = refused = 0
    begin = time.monotonic()
    for i in range(20000):
        for path in sockets:
            try:
                sender.sendto(b"", path)
                sent += 1
            except OSError:
                refused += 1
        # Spread over 2 s.
        ahead = begin + (i + 1) * 2 / 20000 - time.monotonic()
        if ahead > 0:
            time.sleep(ahead)
    sender.close()
    helper = Helper(ctx.helper, ctx.repo, ctx.env, "load-agent-flood")
    helper.call("update_task", {"key": "LD-1", "title": "After the flood"})
    ctx.last_write = time.monotonic()
    helper.close()
    return {"datagrams_sent": sent, "datagrams_refused": refused}


def gui_cpu_ms(ctx):
    """CPU time the GUI thread (the main thread) has used so far: on a loaded
    machine a steadier measure of its work than the stalls, which also hold
    the time it waited for a core."""
    with open(f"/proc/{ctx.app_pid}/task/{ctx.app_pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000 / os.sysconf("SC_CLK_TCK")


class GuiCpu:
    """The GUI thread's CPU from a case's first write to the end of its settle
    time, in its notes (the settle time is added by main)."""

    def __init__(self, ctx):
        self.ctx = ctx
        self.begin = gui_cpu_ms(ctx)
        ctx.gui_cpu = self

    def used(self):
        return round(gui_cpu_ms(self.ctx) - self.begin)


def tags_case(ctx):
    """A task with 2,000 tags of 20 bytes, then one with a single 2 MB tag."""
    GuiCpu(ctx)
    helper = Helper(ctx.helper, ctx.repo, ctx.env, "load-agent-tags")
    many = [f"tag-{n:015d}" for n in range(2000)]
    helper.call("add_tasks", {"tasks": [{"title": "Two thousand tags", "tags": many}], "project": "LD"})
    time.sleep(3)
    helper.call("add_tasks", {"tasks": [{"title": "One huge tag", "tags": ["x" * (2 * 1024 * 1024)]}], "project": "LD"})
    ctx.last_write = time.monotonic()
    helper.close()
    return {}


def xdotool(ctx, *arguments):
    subprocess.run(["xdotool", *arguments], env=dict(ctx.env, DISPLAY=ctx.display), check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def app_window(ctx):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(ctx.app_pid)],
                           env=dict(ctx.env, DISPLAY=ctx.display), capture_output=True, text=True).stdout.split()
    if not found:
        raise RuntimeError("no Tarnwick window to type into")
    return found[-1]


def dismiss_alert(ctx):
    window = app_window(ctx)
    xdotool(ctx, "windowfocus", "--sync", window)
    xdotool(ctx, "key", "--window", window, "Escape")
    time.sleep(1)


def open_task_by_keys(ctx, key):
    """Opens task `key` as a person would: search palette, the key, Return."""
    window = app_window(ctx)
    xdotool(ctx, "windowfocus", "--sync", window)
    xdotool(ctx, "key", "--window", window, "ctrl+k")
    time.sleep(1)
    xdotool(ctx, "type", "--window", window, "--delay", "40", key)
    time.sleep(1.5)
    xdotool(ctx, "key", "--window", window, "Return")


def open_task_shown(ctx, key):
    """Opens `key` through the palette (once more if the screen did not
    change: a key typed while the window was busy may be lost); True when the
    page showed."""
    for _ in range(2):
        open_task_by_keys(ctx, key)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            time.sleep(1)
            if grab(ctx) != ctx.board_picture:
                time.sleep(2)  # the page's first pieces
                return True
        xdotool(ctx, "key", "Escape")
    return False


def note_case(ctx):
    """LD-2 opened through the palette; then an agent adds a 10 MB note to it."""
    shown = open_task_shown(ctx, "LD-2")
    helper = Helper(ctx.helper, ctx.repo, ctx.env, "load-agent-note")
    body = ("An agent's very long note, line after line of it. " * 20 + "\n") * 10240
    ctx.case_begin = time.monotonic()
    GuiCpu(ctx)
    helper.call("add_note", {"key": "LD-2", "body": body[:10 * 1024 * 1024]})
    ctx.last_write = time.monotonic()
    helper.close()
    ctx.close_page = close_task_page
    return {"note_bytes": len(body[:10 * 1024 * 1024]), "page_shown": shown}


def close_task_page(ctx):
    """Escape closes the open task, as a person closes it."""
    xdotool(ctx, "key", "Escape")


# How long after a large page closes the application's memory is read.
CLOSED_SETTLE = 5


def idle_case(ctx):
    time.sleep(3)
    return {}


CASES = {"idle": idle_case, "writers": writers_case, "flood": flood_case, "tags": tags_case, "note": note_case}


class Screen:
    """The X server's root window, read with one GetImage request on a
    connection of our own (X11 spoken over its local socket).

    ImageMagick's `import` held the X server for a few hundred milliseconds
    per picture on a loaded machine, and the application waits for the server
    before it paints each frame: the probe measured the grabs, not the
    application. A GetImage is one copy in the server."""

    def __init__(self, display):
        number = display.lstrip(":").split(".")[0]
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.connect(f"/tmp/.X11-unix/X{number}")
        # Little-endian, protocol 11.0, no authorisation (Xvfb started without -auth).
        self.connection.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self.read(8)
        if head[0] != 1:
            raise RuntimeError("the X server refused the connection")
        setup = self.read(struct.unpack_from("<H", head, 6)[0] * 4)
        vendor_length, = struct.unpack_from("<H", setup, 16)
        formats, = struct.unpack_from("<B", setup, 21)
        screen = 32 + (vendor_length + 3) // 4 * 4 + formats * 8
        self.root, = struct.unpack_from("<I", setup, screen)
        self.width, self.height = struct.unpack_from("<HH", setup, screen + 20)
        self.lock = threading.Lock()

    def read(self, size):
        data = bytearray(size)
        view = memoryview(data)
        done = 0
        while done < size:
            got = self.connection.recv_into(view[done:], size - done)
            if not got:
                raise RuntimeError("the X server hung up")
            done += got
        return data

    def pixels(self):
        with self.lock:
            return self.get_image()

    def get_image(self):
        # GetImage (73), ZPixmap, the whole root window, every plane.
        self.connection.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, 0, 0, self.width, self.height,
                                            0xFFFFFFFF))
        while True:
            head = self.read(32)
            if head[0] == 1:
                return bytes(self.read(struct.unpack_from("<I", head, 4)[0] * 4))
            if head[0] == 0:
                raise RuntimeError(f"GetImage failed (X error {head[1]})")
            # An event every client gets whatever it asked for: MappingNotify
            # when xdotool remaps a key to type a character.

    def close(self):
        self.connection.close()


def grab(ctx):
    """The screen's pixels, read from the X server."""
    return ctx.screen.pixels()


CELL_WIDTH = 64   # pixels
CELL_HEIGHT = 8   # rows
# The last part of the settle time, in which a cell that keeps changing is
# taken for an ambient animation; it spans a whole sweep of the working trail
# (2.2 s).
AMBIENT_WINDOW = 2.5


def cells(ctx, picture):
    """One hash per cell of CELL_WIDTH x CELL_HEIGHT pixels (32 bits each)."""
    stride = ctx.screen.width * 4
    step = CELL_WIDTH * 4
    hashes = []
    for top in range(0, ctx.screen.height, CELL_HEIGHT):
        rows = [picture[row * stride:(row + 1) * stride]
                for row in range(top, min(top + CELL_HEIGHT, ctx.screen.height))]
        for left in range(0, stride, step):
            hashes.append(hash(b"".join(row[left:left + step] for row in rows)))
    return hashes


class Settle(threading.Thread):
    """Grabs the screen every 100 ms and keeps which cells changed when.

    An agent at work is drawn in motion (the working trail on its cards, the
    breathing dot beside its name) for as long as it counts as active, long
    after its last write: that is the window at rest, not a board still
    catching up. So the board's final state is the last change outside the
    cells that keep changing through the last AMBIENT_WINDOW seconds."""

    def __init__(self, ctx):
        super().__init__(daemon=True)
        self.ctx = ctx
        self.changes = []  # (time, indices of the cells that changed)
        self.grabs = []    # times of the pictures
        self.first = None  # time of the first picture
        self.pictures = []  # (time, cells) of every picture, the first included
        self.running = True

    def run(self):
        previous = cells(self.ctx, grab(self.ctx))
        self.first = time.monotonic()
        self.pictures.append((self.first, previous))
        while self.running:
            current = cells(self.ctx, grab(self.ctx))
            at = time.monotonic()
            self.grabs.append(at)
            self.pictures.append((at, current))
            changed = [i for i, (a, b) in enumerate(zip(previous, current)) if a != b]
            if changed:
                self.changes.append((at, changed))
            previous = current
            time.sleep(0.1)

    def ambient(self, end):
        """The cells that changed in at least a third of the pictures of the
        window's end (at least 3 times): animations, not state."""
        begin = end - AMBIENT_WINDOW
        pictures = sum(1 for at in self.grabs if at >= begin)
        counts = {}
        for at, changed in self.changes:
            if at >= begin:
                for i in changed:
                    counts[i] = counts.get(i, 0) + 1
        least = max(3, pictures // 3)
        return {i for i, n in counts.items() if n >= least}

    def last_change(self, end):
        """The time of the last change outside the ambient cells, or None."""
        ambient = self.ambient(end)
        last = None
        for at, changed in self.changes:
            if any(i not in ambient for i in changed):
                last = at
        return last, len(ambient)

    def content_shown(self, end):
        """When the screen first showed its final content: the latest, over
        the cells outside the ambient ones, of the first picture in which a
        cell showed what it shows in the last picture. A cell that left that
        picture afterwards only to come back to it was passed over by a
        transient drawing, not changed: the changed card's ring pulse, an
        outline that grows over the card and past its edge while it fades out
        (1 s, by design), leaves every cell it crosses as it found it. None
        when every cell was final in the first picture."""
        ambient = self.ambient(end)
        final = self.pictures[-1][1]
        latest = None
        for i, last in enumerate(final):
            if i in ambient:
                continue
            for at, picture in self.pictures:
                if picture[i] == last:
                    break
            if at > self.first and (latest is None or at > latest):
                latest = at
        return latest


class Context:
    pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder to measure")
    parser.add_argument("--cases", default="idle,writers,flood,tags")
    parser.add_argument("--tasks", type=int, default=1000)
    parser.add_argument("--settle", type=float, default=5, help="seconds measured after each case's load ends")
    parser.add_argument("--app-log", help="a file for the application's own output (else it is dropped)")
    parser.add_argument("--waits", help="a JSON file for every probe's start and wait (monotonic seconds) and each "
                        "case's span, to line up with a profile recorded with -k CLOCK_MONOTONIC")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    app = os.path.join(build, "Tarnwick.app", "Contents", "MacOS", "Tarnwick")
    helper_program = os.path.join(build, "bin", "tarnwick-mcp")
    for program in (app, helper_program):
        if not os.access(program, os.X_OK):
            sys.exit(f"missing {program}: build tarnwick_bundle first")

    root = tempfile.mkdtemp(prefix="tarnwick-load-")
    ctx = Context()
    ctx.helper = helper_program
    ctx.repo = os.path.join(root, "repo")
    ctx.runtime = os.path.join(root, "run")
    for folder in ("support", "home", "run", "repo", "cache"):
        os.makedirs(os.path.join(root, folder), mode=0o700)
    ctx.env = dict(os.environ, TARNWICK_SUPPORT_DIR=os.path.join(root, "support"), HOME=os.path.join(root, "home"),
                   XDG_RUNTIME_DIR=ctx.runtime, XDG_CACHE_HOME=os.path.join(root, "cache"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent", LANG="C.UTF-8", TZ="UTC")
    ctx.env.pop("WAYLAND_DISPLAY", None)
    xvfb = application = None
    try:
        seeder = Helper(helper_program, ctx.repo, ctx.env, "load-seed")
        seed(seeder, ctx.repo, args.tasks)
        seeder.close()

        xvfb, display = start_xvfb()
        ctx.display = display
        ctx.screen = Screen(display)
        app_env = dict(ctx.env, DISPLAY=display, QT_QUICK_BACKEND="software", QT_QPA_PLATFORM="xcb")
        log = open(args.app_log, "w") if args.app_log else subprocess.DEVNULL
        application = subprocess.Popen([app], env=app_env, stdout=log, stderr=log)
        ctx.app_pid = application.pid
        deadline = time.monotonic() + 120
        sockets = []
        while not sockets and time.monotonic() < deadline:
            sockets = glob.glob(os.path.join(ctx.runtime, "tarnwick", "app", "*.sock"))
            time.sleep(0.2)
        if not sockets:
            sys.exit("the application never listened")
        # For a profiler to attach to.
        print(f"application pid {application.pid} on display {display}", file=sys.stderr, flush=True)
        probe = Probe(sockets[0])
        memory = Memory(application.pid)
        probe.start()
        memory.start()
        time.sleep(8)  # the first board load and the window's entrance
        # A first start asks whether to read token usage, in a modal alert
        # that takes every key: answered "Not now" (its Escape), as a person
        # would before using the board. Unanswered, it swallowed the note
        # case's palette keys, and its Escape closed the alert, not the page.
        dismiss_alert(ctx)

        print(f"{'case':8} {'probes':>6} {'longest ms':>10} {'p99 ms':>8} {'median ms':>9} "
              f"{'peak MB':>8} {'after MB':>8} {'closed MB':>9} {'final ms':>8} {'still ms':>8}  notes")
        spans = []
        for name in args.cases.split(","):
            begin = ctx.case_begin = time.monotonic()
            ctx.last_write = 0.0
            ctx.gui_cpu = None
            ctx.close_page = None
            ctx.board_picture = grab(ctx)
            notes = CASES[name](ctx)
            begin = max(begin, ctx.case_begin)
            settle = Settle(ctx)
            settle.start()
            end = time.monotonic() + args.settle
            time.sleep(args.settle)
            settle.running = False
            settle.join()
            if ctx.gui_cpu:
                notes["gui_cpu_ms"] = ctx.gui_cpu.used()
            final = still = "-"
            if ctx.last_write:
                last_change, ambient = settle.last_change(end)
                if ambient:
                    notes = dict(notes, ambient_cells=ambient)
                shown = settle.content_shown(end)
                first = f"<{max(0.0, settle.first - ctx.last_write) * 1000:.0f}"
                if last_change is None:
                    # Final already in the first picture after the load.
                    final = still = first
                elif last_change > end - 1:
                    # Still changing at the end: not final, in content either.
                    final = still = f">{args.settle * 1000:.0f}"
                else:
                    still = f"{max(0.0, last_change - ctx.last_write) * 1000:.0f}"
                    final = first if shown is None else f"{max(0.0, shown - ctx.last_write) * 1000:.0f}"
            spans.append({"case": name, "begin": begin, "last_write": ctx.last_write, "end": end})
            waits = sorted(w * 1000 for w in probe.waits_between(begin, end))
            if not waits:
                waits = [float("nan")]
            p99 = waits[min(len(waits) - 1, int(len(waits) * 0.99))]
            after = memory.samples[-1][1] if memory.samples else 0
            closed = "-"
            if ctx.close_page:
                ctx.close_page(ctx)
                time.sleep(CLOSED_SETTLE)
                closed = f"{memory.samples[-1][1]:.0f}"
            print(f"{name:8} {len(waits):6d} {waits[-1]:10.0f} {p99:8.0f} {statistics.median(waits):9.1f} "
                  f"{memory.peak_between(begin, end):8.0f} {after:8.0f} {closed:>9} {final:>8} {still:>8}  {notes}",
                  flush=True)
        probe.running = memory.running = False
        print(f"peak MB through the run: {max((mb for _, mb in memory.samples), default=0):.0f}; "
              f"final ms: the screen first showing its final content (a cell passed over by the ring pulse and "
              f"left as it was counts from when it first showed it); still ms: the last change of any pixel "
              f"(the pulse included); both leave out the ambient cells; closed MB: {CLOSED_SETTLE} s after the "
              f"case's page closed", flush=True)
        if args.waits:
            with open(args.waits, "w") as out:
                json.dump({"cases": spans, "probes": probe.samples}, out)
    finally:
        if application:
            application.send_signal(signal.SIGTERM)
            try:
                application.wait(timeout=20)
            except subprocess.TimeoutExpired:
                application.kill()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
