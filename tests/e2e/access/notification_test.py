#!/usr/bin/python3
"""A scheduled run with updates to offer tells of them with a desktop notification, not a window.

The real program runs under its own Xvfb and session bus, with a real notification server (Debian's
dunst) on that bus and dbus-monitor listening. Checked: one Notify call with the texts and the
"Show" action; the action brings the window up; a dismissal ends the run with 0; the same set is
not told again within the day; with no notification service on the bus, the window comes up as
before.

    notification_test.py PROGRAM STANDINS PKGUTIL_REPORT

The session bus here activates nothing by itself (the system's dunst would otherwise answer for a
run that should find no service)."""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, DesktopError, Sandbox, end, temporary_root  # noqa: E402

TITLE = "Kestrin: DEBUG"

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)
    return condition


def wait_for(condition, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return condition()


class NotificationServer:
    """dunst on the desktop's bus, with dbus-monitor noting the calls to it."""

    def __init__(self, desktop, root):
        self.desktop = desktop
        self.monitor_log = os.path.join(root, "monitor.log")
        self.log = open(self.monitor_log, "w")
        self.monitor = subprocess.Popen(
            ["dbus-monitor", "--session", "interface='org.freedesktop.Notifications'"],
            env=desktop.env, stdout=self.log, stderr=subprocess.STDOUT)
        config = os.path.join(root, "dunstrc")
        with open(config, "w") as f:
            # Long enough on the screen for the test to answer it.
            f.write("[global]\n    font = Monospace 10\n[urgency_normal]\n    timeout = 120\n")
        self.dunst = subprocess.Popen(["dunst", "-config", config], env=desktop.env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for(lambda: self.ctl("is-paused").returncode == 0, 20):
            raise DesktopError("dunst did not come up on the session bus")

    def ctl(self, *arguments):
        return subprocess.run(["dunstctl", *arguments], env=self.desktop.env, capture_output=True, text=True)

    def notify_calls(self):
        with open(self.monitor_log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        calls = re.split(r"\n(?=method call )", text)
        return [call for call in calls if call.startswith("method call ") and "member=Notify" in call]

    def close(self):
        for process in (self.dunst, self.monitor):
            if process.poll() is None:
                process.terminate()
                process.wait(10)
        self.log.close()


def strings_of(call):
    return re.findall(r'string "((?:[^"\\]|\\.)*)"', call)


def scheduled(sandbox, desktop, state):
    """A scheduled run with a state folder of its own (`state`: which record of notifications it sees)."""
    return sandbox.start_with(desktop, ["--scheduled"], {"XDG_DATA_HOME": state, "XDG_CONFIG_HOME": state})


def main(argv):
    if len(argv) != 4:
        print(__doc__)
        return 64
    program, standins, report = argv[1:]
    if not shutil.which("dunst") or not shutil.which("dbus-monitor"):
        print("FAIL: dunst and dbus-monitor are needed (Debian packages dunst, dbus-bin)")
        return 1
    root = temporary_root()
    desktop = None
    server = None
    try:
        try:
            desktop = Desktop(root, activation=False)
        except DesktopError as error:
            print(f"FAIL: the desktop could not start: {error}")
            return 1
        sandbox = Sandbox(os.path.join(root, "run"), program, standins, report)
        lumora = sandbox.bundle("Lumora", "12.0.0")
        corvid = sandbox.bundle("Corvid", "3.1.0")
        sandbox.catalogue([
            dict(name="Lumora", path=lumora, new="12.1.0", min="12.0.0", free=True,
                 url="https://www.example.invalid/Lumora-12.1.0.pkg"),
            dict(name="Corvid", path=corvid, new="3.2.0", min="3.0.0", free=True,
                 url="https://www.example.invalid/Corvid-3.2.0.pkg"),
        ])

        # No service on the bus: the window, as before.
        process = scheduled(sandbox, desktop, os.path.join(root, "state-none"))
        shown = wait_for(lambda: desktop.windows(TITLE), 60)
        check(bool(shown), "no notification service: the scheduled run shows its window")
        output = end(process)
        if not shown:
            print(output)

        server = NotificationServer(desktop, root)

        # "Show": one Notify call with the texts and the action, then the window.
        state = os.path.join(root, "state-show")
        process = scheduled(sandbox, desktop, state)
        calls = wait_for(server.notify_calls, 60) or []
        check(len(calls) == 1, f"one Notify call (saw {len(calls)})")
        if calls:
            strings = strings_of(calls[0])
            check("Updates are ready for Corvid and Lumora" in strings, "the title names the apps, as the list sorts them: "
                  + repr(strings))
            check("Corvid 3.2.0 and Lumora 12.1.0" in strings, "the body names them with their versions")
            check(strings.count("Show") >= 1 and "default" in strings, "the action \"Show\", also on a click")
            check('"desktop-entry"' in calls[0], "the desktop entry hint")
        time.sleep(0.5)
        check(not desktop.windows(TITLE), "no window while the notification waits")
        server.ctl("action")
        shown = wait_for(lambda: desktop.windows(TITLE), 30)
        check(bool(shown), "the action brings the window up")
        check(process.poll() is None, "the run goes on with its window")
        output = end(process)
        if not shown:
            print(output)
        server.ctl("close-all")

        # The same set within the day: nothing told, the run ends quietly.
        before = len(server.notify_calls())
        process = scheduled(sandbox, desktop, state)
        status = process.wait(60)
        check(status == 0, f"the same updates told within the day: the run ends with 0 (got {status})")
        check(len(server.notify_calls()) == before, "and posts no notification")
        check(not desktop.windows(TITLE), "and shows no window")

        # Dismissed: the run ends with 0, without a window.
        before = len(server.notify_calls())
        process = scheduled(sandbox, desktop, os.path.join(root, "state-dismiss"))
        check(bool(wait_for(lambda: len(server.notify_calls()) > before, 60)), "a notification for a new user")
        time.sleep(0.5)
        server.ctl("close")
        try:
            status = process.wait(30)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, f"dismissed: the run ends with 0 (got {status})")
        check(not desktop.windows(TITLE), "dismissed: no window came up")
        end(process)
    finally:
        if server:
            server.close()
        if desktop:
            desktop.close()
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print(f"\n{len(failures)} failed:\n  " + "\n  ".join(failures))
        return 1
    print("\nall passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
