#!/usr/bin/env python3
"""The window path against curl (bench/window/run starts nginx and calls this).

Each window round starts the real program (a copy beside its debug catalogue, one installed bundle
with an update on offer) on a private Xvfb, waits for its main window, gives it the keyboard as a
window manager would, presses Return (the Update button is the default button, the first row is
selected) and waits for the hand-off: the xdg-open stand-in notes the moment it is called. Each
curl round downloads the same package from the same server. Rounds alternate, each starting with
the other client. From nginx's log, each window round is split into: from the press to the request
(the progress window coming up, the connection and its TLS handshake: nginx starts a request's clock
after the handshake), the request, and from the last byte sent to the hand-off (the digest's last
pieces, the rename, pkgutil, the hand-off).

Prints each round, then medians [min - max] and the throughput ratio curl / window per round pair;
exit status 0 when the median ratio is at least 1.0 (the window at least as fast as curl)."""

import argparse
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import time
from xml.sax.saxutils import escape

MIB = 1024 * 1024


def start_xvfb():
    read_end, write_end = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp", "-noreset"],
                               pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as stream:
        number = stream.readline().strip()
    if not number.isdigit():
        process.kill()
        sys.exit("Xvfb did not start")
    return process, ":" + number


def write(path, text, mode=0o644):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, mode)


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(8 * MIB):
            sha.update(chunk)
    return sha.hexdigest()


class Sandbox:
    def __init__(self, args, url, size, sha256):
        self.root = os.path.join(args.work, "sandbox")
        self.app = os.path.join(self.root, "app")
        self.standins = os.path.join(self.root, "bin")
        self.home = os.path.join(self.root, "home")
        for folder in (self.app, self.standins, self.home):
            os.makedirs(folder)
        self.program = os.path.join(self.app, "kestrin")
        shutil.copy2(args.program, self.program)
        bundle = os.path.join(self.root, "Applications", "Lumora.app")
        os.makedirs(os.path.join(bundle, "Contents", "MacOS"))
        write(os.path.join(bundle, "Contents", "Info.plist"),
              '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
              "<key>CFBundleName</key><string>Lumora</string>"
              "<key>CFBundleShortVersionString</key><string>1.0.0</string></dict></plist>\n")
        write(os.path.join(self.app, "KestrinDEBUG.xml"),
              '<?xml version="1.0" encoding="UTF-8"?>\n<catalogue><product name="Lumora" language="*">'
              f"<productCode>LUM</productCode><path>{escape(bundle)}</path><newVersion>2.0.0</newVersion>"
              f'<minVersion>1.0.0</minVersion><url isFree="yes">{escape(url)}</url>'
              f"<sha256>{sha256}</sha256><length>{size}</length></product></catalogue>\n")
        shutil.copy2(os.path.join(args.root, "tests", "standins", "pkgutil"), self.standins)
        self.handoff = os.path.join(self.root, "handoff-time")
        # bash's own clock: no program started after the call to read the time.
        write(os.path.join(self.standins, "xdg-open"),
              '#!/bin/bash\nprintf \'%s\\n\' "$EPOCHREALTIME" >"$KESTRIN_BENCH_HANDOFF"\nexit 0\n', 0o755)
        self.report = os.path.join(args.root, "tests", "fixtures", "pkgutil", "notarized-orvala.txt")
        self.runs = 0

    def environment(self, display):
        self.runs += 1
        tmp = os.path.join(self.root, f"tmp{self.runs}")
        os.makedirs(tmp)
        return tmp, {
            "PATH": self.standins + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "TMPDIR": tmp,
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "LANG": "C.UTF-8",
            "KESTRIN_STANDIN_PKGUTIL_REPORT": self.report,
            "KESTRIN_BENCH_HANDOFF": self.handoff,
        }


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env={"DISPLAY": display, "PATH": os.environ["PATH"]},
                          capture_output=True, text=True, timeout=30)


def nginx_requests(served_log):
    """(start, end) of each request in the log, in seconds of the wall clock."""
    if not os.path.exists(served_log):
        return []
    found = []
    with open(served_log, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 6:
                end, duration = float(fields[-2]), float(fields[-1])
                found.append((end - duration, end))
    return found


def window_round(args, sandbox, display, perf=None):
    if os.path.exists(sandbox.handoff):
        os.remove(sandbox.handoff)
    tmp, env = sandbox.environment(display)
    command = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
               'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"', args.bundle]
    if perf:
        command += ["perf", "record", "-g", "-o", perf, "--"]
    command.append(sandbox.program)
    output = open(os.path.join(args.work, f"window{sandbox.runs}.out"), "w")
    program = subprocess.Popen(command, env=env, stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        window = ""
        deadline = time.time() + 60
        while not window and time.time() < deadline:
            window = xdotool(display, "search", "--onlyvisible", "--name", "App Updater|Kestrin").stdout.split()
            window = window[0] if window else ""
            time.sleep(0.05)
        if not window:
            sys.exit("the main window did not come up")
        xdotool(display, "windowfocus", "--sync", window)
        # The key comes from an xdotool that is already running, so that the press is not delayed
        # by starting a program.
        keyboard = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True,
                                    env={"DISPLAY": display, "PATH": os.environ["PATH"]})
        time.sleep(0.5)
        log = os.path.join(args.work, "access.log")
        before = len(nginx_requests(log))
        pressed = time.time()
        keyboard.stdin.write("key Return\n")
        keyboard.stdin.flush()
        deadline = time.time() + 300
        while not os.path.exists(sandbox.handoff) or os.path.getsize(sandbox.handoff) == 0:
            if time.time() > deadline or program.poll() is not None:
                sys.exit("no hand-off; see " + output.name)
            time.sleep(0.005)
        with open(sandbox.handoff, encoding="utf-8") as f:
            handed = float(f.read().strip())
        keyboard.stdin.close()
        keyboard.wait()
        # nginx writes a request's line once its last byte is in the socket, which can be after
        # the program has handed the package over.
        settle = time.time() + 2
        while len(nginx_requests(log)) <= before and time.time() < settle:
            time.sleep(0.01)
        requests = nginx_requests(log)[before:]
        start, end = (requests[0][0], requests[-1][1]) if requests else (pressed, handed)
        return {"total": handed - pressed, "before": start - pressed, "request": end - start, "after": handed - end}
    finally:
        if program.poll() is None:
            os.killpg(program.pid, signal.SIGTERM)
            try:
                program.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(program.pid, signal.SIGKILL)
                program.wait()
        output.close()
        shutil.rmtree(tmp, ignore_errors=True)



def curl_round(args, url, target):
    # The same authorities as the program: the system's bundle with the run's one added.
    answer = subprocess.run(["curl", "-s", "-f", "--cacert", args.bundle, "-o", target, "-w", "%{time_total}", url],
                            capture_output=True, text=True)
    if os.path.exists(target):
        os.remove(target)
    if answer.returncode != 0:
        sys.exit("curl failed: " + answer.stderr)
    return float(answer.stdout)


def spread(values):
    return f"{statistics.median(values):.3f} [{min(values):.3f} - {max(values):.3f}]"


def main():
    parser = argparse.ArgumentParser()
    for name in ("--program", "--root", "--base", "--cacert", "--bundle", "--served", "--work"):
        parser.add_argument(name, required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--size", type=int, default=512, help="MiB")
    parser.add_argument("--perf", metavar="FILE", help="one more window round under perf record, its data written to FILE")
    args = parser.parse_args()

    size = args.size * MIB
    package = os.path.join(args.served, "Lumora.pkg")
    with open(package, "wb") as f:
        f.truncate(size)
    url = args.base + "/Lumora.pkg"
    sandbox = Sandbox(args, url, size, digest(package))
    xvfb, display = start_xvfb()
    try:
        with open("/proc/loadavg", encoding="utf-8") as f:
            print("load average at the start:", f.read().strip(), flush=True)
        windows, curls, ratios = [], [], []
        target = os.path.join(args.work, "curl.pkg")
        for round_number in range(args.rounds):
            order = ("window", "curl") if round_number % 2 == 0 else ("curl", "window")
            result = {}
            for client in order:
                result[client] = window_round(args, sandbox, display) if client == "window" else curl_round(args, url, target)
            windows.append(result["window"])
            curls.append(result["curl"])
            ratios.append(result["curl"] / result["window"]["total"])
            w = result["window"]
            print(f"round {round_number + 1}: curl {result['curl']:.3f} s; window {w['total']:.3f} s "
                  f"(press to request {w['before']:.3f}, request {w['request']:.3f}, to the hand-off {w['after']:.3f}); "
                  f"ratio {ratios[-1]:.2f}", flush=True)
        if args.perf:
            window_round(args, sandbox, display, perf=os.path.abspath(args.perf))
            print("perf data:", os.path.abspath(args.perf))
        with open("/proc/loadavg", encoding="utf-8") as f:
            print("load average at the end:", f.read().strip())
        mib = size / MIB
        print(f"{args.rounds} rounds, {args.size} MiB over HTTPS, median [min - max]")
        print(f"  curl         {spread(curls)} s ({mib / statistics.median(curls):.0f} MiB/s)")
        total = [w["total"] for w in windows]
        print(f"  window       {spread(total)} s ({mib / statistics.median(total):.0f} MiB/s), of which")
        for part, words in (("before", "press to request"), ("request", "request"), ("after", "last byte to hand-off")):
            print(f"    {words:22} {spread([w[part] for w in windows])} s")
        print("  (nginx starts a request's clock once the TLS handshake is done: the connection and the"
              " handshake count to 'press to request')")
        print(f"  throughput ratio window / curl: {spread(ratios)}")
        return 0 if statistics.median(ratios) >= 1.0 else 1
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    sys.exit(main())
