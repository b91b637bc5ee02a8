#!/usr/bin/env python3
"""The application's start, step by step, against a minimal Qt Quick window.

Starts a private X server (Xvfb, no GPU), seeds a private support folder with
a project of 3,000 tasks through the real helper (build/bin/tarnwick-mcp),
then starts, in turn, the built application on that board and the minimal
window (build/bin/minimal_quick_window, under the software scene graph the
app ends up with here). Each marks its steps in a file named by
TARNWICK_START_TRACE, on the monotonic clock that this script reads just
before it spawns the process, so every step is "ms after spawn":

  main         the process runs its first line (exec, loading libraries)
  renderer     the scene graph is chosen (app only)
  application  the Qt application object is made
  database     the database is open and migrated (app only)
  model        the model and shell objects are made; the first board read
               starts beside what follows (app only)
  main-window-qml  the main window's QML is loaded (app only)
  qml          the start-up's QML is loaded (the app's main window shows
               once the first board is read, or after 300 ms)
  frame        the first frame is drawn
  board        the model holds its first board (app only; may come before
               the first frame)
  settled      the first frame drawn with the board (the window's for the
               minimal one)

Each mark also carries the CPU time the process had used by then (all its
threads): a second table gives its medians, the work behind each step,
which a loaded machine inflates far less than the wall clock. A third gives
the page faults by then (minor: first touches of new memory and of library
pages), where a build writes them.

Runs alternate app / minimal window, so both see the same machine; medians
and the settled ratio are printed, and with --json the raw marks as well.

    bench/app/start_steps.py [--build build] [--rounds 15] [--tasks 3000] [--app PATH] [--other-app PATH]

With --other-app, another build's application runs in each round too (its
column is "other"), for a before/after in one sitting.

An X server resets itself whenever its last client leaves, and the next
client's connection waits for that (a tenth of a second and more). A desktop
always has other clients (its window manager, panels), so by default the
script keeps one idle connection open for the whole run, as a desktop would;
--bare-server leaves the server alone between runs, as a bare Xvfb or xinit
session starts the app.

Every run works in a fresh temporary folder and removes it. Only the
standard library: it runs wherever the build does.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

from agent_pipes import Helper, start_xvfb

STEPS = ["main", "renderer", "application", "database", "model", "main-window-qml", "qml", "frame", "board", "settled"]


def seed(helper, repo, tasks):
    """Todo and Backlog as added; then a third done and a tenth in progress."""
    helper.call("create_project", {"name": "Start", "repo_path": repo, "key_prefix": "ST"})
    for first in range(0, tasks, 50):
        batch = [{"title": f"Task {n} of the start board", "status": "backlog" if n % 7 == 0 else "todo",
                  "tags": ["start", f"group-{n % 7}"]} for n in range(first, min(tasks, first + 50))]
        helper.call("add_tasks", {"project": "ST", "tasks": batch})
    for number in range(1, tasks + 1):
        status = "done" if number % 3 == 0 else "in_progress" if number % 10 == 1 else None
        if status:
            helper.call("update_task", {"project": "ST", "key": f"ST-{number}", "status": status})


def hold_display(display):
    """An idle client of the X server on `display` (":N"), as a desktop's
    window manager is: the server never resets between runs. The X
    connection set-up is sent by hand (no authorisation: the script's own
    Xvfb asks for none)."""
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.connect(f"/tmp/.X11-unix/X{display.lstrip(':')}")
    # Little-endian, protocol 11.0, no authorisation name or data.
    client.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
    header = b""
    while len(header) < 8:
        chunk = client.recv(8 - len(header))
        if not chunk:
            raise RuntimeError("the X server closed the idle connection")
        header += chunk
    if header[0] != 1:
        raise RuntimeError("the X server refused the idle connection")
    # The rest of the server's answer is left unread: the connection only
    # has to stay open.
    return client


def read_marks(path):
    """{step: (ms on the monotonic clock, the process's CPU ms or None,
    its page faults or None)}."""
    marks = {}
    if os.path.exists(path):
        with open(path) as trace:
            for line in trace:
                fields = line.split()
                if len(fields) < 2:
                    continue  # a line being written
                cpu = float(fields[2]) if len(fields) > 2 else None
                faults = int(fields[3]) if len(fields) > 3 else None
                marks.setdefault(fields[0], (float(fields[1]), cpu, faults))
    return marks


def run_once(argv, env, trace, stays):
    """Spawns argv; waits for "settled" (30 s at most); ms after spawn per step."""
    if os.path.exists(trace):
        os.remove(trace)
    env = dict(env, TARNWICK_START_TRACE=trace)
    spawned = time.monotonic() * 1000.0
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 30
    marks = {}
    while time.monotonic() < deadline:
        marks = read_marks(trace)
        if "settled" in marks or process.poll() is not None:
            break
        time.sleep(0.005)
    if stays and process.poll() is None:
        process.send_signal(signal.SIGTERM)
    try:
        _, errors = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        _, errors = process.communicate()
    if "settled" not in marks:
        sys.stderr.write(f"{argv[0]} never settled:\n{errors.decode(errors='replace')}\n")
        return None
    run = {step: at - spawned for step, (at, _, _) in marks.items()}
    run["cpu"] = {step: cpu for step, (_, cpu, _) in marks.items() if cpu is not None}
    run["faults"] = {step: faults for step, (_, _, faults) in marks.items() if faults is not None}
    return run


def print_table(runs, names, key, form):
    """One row per step: the medians of runs' `key` marks, "-" where none."""
    print(f"{'step':<16}" + "".join(f"{name + ' ' + key:>14}" for name in names))
    for step in STEPS:
        cells = []
        for name in names:
            values = [run[key][step] for run in runs[name] if step in run.get(key, {})]
            cells.append(form.format(statistics.median(values)) if values else "-")
        print(f"{step:<16}" + "".join(f"{cell:>14}" for cell in cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--tasks", type=int, default=3000)
    parser.add_argument("--json", action="store_true", help="print every run's marks as JSON too")
    parser.add_argument("--app", help="the Tarnwick to start (default: the build's); a release build's, "
                        "which has no benchmark programs, with --build naming a build that has them")
    parser.add_argument("--other-app", help="another build's Tarnwick, started in turn with this one's")
    parser.add_argument("--bare-server", action="store_true",
                        help="no idle X client: the server resets after each run, as a bare Xvfb does")
    options = parser.parse_args()
    binaries = os.path.abspath(os.path.join(options.build, "bin"))
    app = os.path.abspath(options.app) if options.app else os.path.join(binaries, "Tarnwick")
    other = os.path.abspath(options.other_app) if options.other_app else None
    minimal = os.path.join(binaries, "minimal_quick_window")
    helper_program = os.path.join(binaries, "tarnwick-mcp")
    for program in (app, minimal, helper_program):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is not built")

    root = tempfile.mkdtemp(prefix="tarnwick-start-steps-")
    xvfb = None
    resident = None
    try:
        home, support, runtime, repo = (os.path.join(root, name) for name in ("home", "support", "runtime", "repo"))
        for folder in (home, support, runtime, repo):
            os.makedirs(folder, mode=0o700)
        env = {key: value for key, value in os.environ.items() if not key.startswith(("QT_", "TARNWICK_"))}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), TARNWICK_SUPPORT_DIR=support)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        helper = Helper(helper_program, repo, env, "start-steps")
        seed(helper, repo, options.tasks)
        helper.close()

        xvfb, display = start_xvfb()
        resident = None if options.bare_server else hold_display(display)
        env["DISPLAY"] = display
        env["QT_QPA_PLATFORM"] = "xcb"
        # The minimal window gets the scene graph the app chooses here
        # (no GPU device: software); the app chooses for itself.
        minimal_env = dict(env, QT_QUICK_BACKEND="software")
        trace = os.path.join(root, "trace")
        runs = {"app": [], "minimal": [], "other": []}
        # One start of each first, unmeasured: the page cache and the
        # renderer's kept answer are then what a later start finds.
        run_once([app], env, trace, True)
        run_once([minimal], minimal_env, trace, False)
        if other:
            run_once([other], env, trace, True)
        for round_index in range(options.rounds):
            order = [("app", [app], env, True), ("minimal", [minimal], minimal_env, False)]
            if other:
                order.insert(1, ("other", [other], env, True))
            if round_index % 2:
                order.reverse()
            for name, argv, run_env, stays in order:
                marks = run_once(argv, run_env, trace, stays)
                if marks:
                    runs[name].append(marks)

        print(f"{options.rounds} rounds, {options.tasks} tasks, load average {os.getloadavg()[0]:.1f}, "
              + ("bare X server (resets after each run)" if options.bare_server else "an idle X client held open"))
        names = ["app", "other", "minimal"] if other else ["app", "minimal"]
        print(f"{'step':<16}" + "".join(f"{name + ' ms':>12}" for name in names))
        for step in STEPS:
            cells = []
            for name in names:
                values = [run[step] for run in runs[name] if step in run]
                cells.append(f"{statistics.median(values):.1f}" if values else "-")
            print(f"{step:<16}" + "".join(f"{cell:>12}" for cell in cells))
        for name in names[:-1]:
            if runs[name] and runs["minimal"]:
                settled = statistics.median(run["settled"] for run in runs[name])
                minimal_settled = statistics.median(run["settled"] for run in runs["minimal"])
                print(f"settled: {name} / minimal window = {settled / minimal_settled:.2f}x")
        # The work behind each step, which a loaded machine does not inflate
        # the way it does the wall clock (waits for a core, for the X server).
        print("\nCPU ms the process used by each step (all threads; after the libraries loaded)")
        print_table(runs, names, "cpu", "{:.1f}")
        print("\nPage faults by each step (minor; all threads)")
        print_table(runs, names, "faults", "{:.0f}")
        if options.json:
            print(json.dumps(runs))
    finally:
        if resident:
            resident.close()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
