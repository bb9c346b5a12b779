"""A desktop for the accessibility test: a private X server (Xvfb), a private session bus and the
AT-SPI accessibility bus on it, the program's sandbox and a loopback server for its packages.

Everything here is started by the test and ended by it. When a part cannot start, DesktopError
says which and why, and the test fails with that reason: a machine without the accessibility bus
must not pass the test silently."""

import http.server
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from xml.sax.saxutils import escape


class DesktopError(Exception):
    pass


# A session bus that starts no service by itself: a test that wants a notification server starts
# the one it means (the system's dunst would otherwise answer for a run that should find none, or
# in place of the server the test chose).
QUIET_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir={tmp}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def _read_line(stream, seconds, what):
    ready, _, _ = select.select([stream], [], [], seconds)
    if not ready:
        raise DesktopError(f"{what} did not answer within {seconds} s")
    line = stream.readline()
    if isinstance(line, bytes):
        line = line.decode()
    return line.strip()


class Desktop:
    """Xvfb on a display it picks itself, a session bus and the AT-SPI bus (its registry is
    started by the bus on first use, as on a desktop); with `window_manager`, Openbox too, which
    draws the windows' titles and gives the keyboard back to a window when one in front of it
    closes. With `activation` off, the session bus starts no service of the system's by itself."""

    def __init__(self, root, window_manager=False, activation=True):
        self.processes = []
        self.root = root
        self.activation = activation
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "XDG_RUNTIME_DIR": runtime,
            "HOME": os.path.join(root, "home"),
            "LANG": "C.UTF-8",
        }
        os.makedirs(self.env["HOME"], exist_ok=True)
        for tool in ("Xvfb", "dbus-daemon", "xdotool", "convert", "import"):
            if not shutil.which(tool):
                raise DesktopError(f"{tool} is not installed")
        if window_manager and not shutil.which("openbox"):
            raise DesktopError("openbox is not installed")
        try:
            self._start_x()
            self._start_bus()
            self._start_accessibility_bus()
            if window_manager:
                self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def _spawn(self, argv, **kwargs):
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(argv, **kwargs)
        self.processes.append(process)
        return process

    def _start_x(self):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1200x24",
                     "-nolisten", "tcp", "-noreset"],
                    pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as stream:
            number = _read_line(stream, 20, "Xvfb")
        if not number.isdigit():
            raise DesktopError("Xvfb did not tell its display")
        self.env["DISPLAY"] = ":" + number

    def _start_bus(self):
        which = ["--session"]
        if not self.activation:
            config = os.path.join(self.root, "session.conf")
            with open(config, "w") as f:
                f.write(QUIET_BUS_CONFIG.format(tmp=self.root))
            which = ["--config-file=" + config]
        bus = self._spawn(["dbus-daemon", *which, "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        address = _read_line(bus.stdout, 20, "the session bus (dbus-daemon)")
        if not address:
            raise DesktopError("the session bus did not start: " + bus.stderr.read().decode())
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility_bus(self):
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            raise DesktopError(f"{launcher} is missing (Debian package at-spi2-core)")
        self._spawn([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        last = ""
        while time.time() < deadline:
            answer = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True)
            if answer.returncode == 0 and "unix:" in answer.stdout:
                return
            last = answer.stderr.strip()
            time.sleep(0.2)
        raise DesktopError("the AT-SPI accessibility bus did not start: " + last)

    def _start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            # A window manager announces itself on the root window.
            answer = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                    capture_output=True, text=True)
            if "window id" in answer.stdout:
                return
            time.sleep(0.2)
        raise DesktopError("openbox did not start")

    def owned(self, name):
        """Whether a program on the session bus has taken `name`."""
        answer = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:" + name], env=self.env, capture_output=True, text=True)
        return answer.returncode == 0 and "boolean true" in answer.stdout

    def start_notification_daemon(self):
        """Debian's notification-daemon on the session bus: GTK's windows, which a screen reader
        reads through AT-SPI as they come up (dunst draws its own, unseen by one)."""
        program = "/usr/lib/notification-daemon/notification-daemon"
        if not os.path.exists(program):
            raise DesktopError(f"{program} is missing (Debian package notification-daemon)")
        self._spawn([program, "--replace"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while not self.owned("org.freedesktop.Notifications"):
            if time.time() > deadline:
                raise DesktopError("notification-daemon did not come up on the session bus")
            time.sleep(0.2)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def key(self, *keys):
        """Real key events through the X server, to the window that has the keyboard focus."""
        subprocess.run(["xdotool", "key", "--delay", "80", *keys], env=self.env, check=True)

    def windows(self, name):
        answer = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(name) + "$"],
                                env=self.env, capture_output=True, text=True)
        return [int(line) for line in answer.stdout.split()]

    def focus(self, name):
        """What a window manager does when a window comes up: the window gets the keyboard."""
        for window in self.windows(name):
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=self.env,
                           capture_output=True, timeout=10)

    def window_geometry(self, name):
        for window in self.windows(name):
            answer = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)],
                                    env=self.env, capture_output=True, text=True)
            values = dict(line.split("=", 1) for line in answer.stdout.split() if "=" in line)
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        return None

    def right_click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "3"], env=self.env,
                       check=True)

    def move_mouse_away(self):
        subprocess.run(["xdotool", "mousemove", "--sync", "1900", "1180"], env=self.env, check=True)

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)


def first_slow(number):
    """The package trickles at its first request (so that a person can cancel it) and arrives at
    once at every later one."""
    return Pace(delay=0.25 if number == 1 else 0)


class Pace:
    """How one request is answered: `delay` seconds between pieces of 64 KiB; the connection cut
    after `cut_after` bytes (None: never); with `hold`, the answer stops after that many bytes until
    `release` is set; a `status` other than 200 is answered with a short error page."""

    def __init__(self, delay=0, cut_after=None, hold=None, status=200):
        self.delay, self.cut_after, self.hold, self.status = delay, cut_after, hold, status
        self.release = threading.Event()


class PackageServer:
    """Plain HTTP on 127.0.0.1, any free port. `pace(number)` gives the Pace of the numberth
    request; it can be changed between requests."""

    size = 3 * 1024 * 1024

    def __init__(self, pace=first_slow):
        self.requests = []
        self.pace = pace
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                outer.requests.append(self.path)
                pace = outer.pace(len(outer.requests))
                if pace.status != 200:
                    page = b"<html><body>No such package</body></html>"
                    self.send_response(pace.status)
                    self.send_header("Content-Type", "text/html")
                    self.send_header("Content-Length", str(len(page)))
                    self.end_headers()
                    self.wfile.write(page)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(outer.size))
                self.end_headers()
                chunk = b"\0" * (64 * 1024)
                sent = 0
                try:
                    for _ in range(outer.size // len(chunk)):
                        if pace.hold is not None and sent == pace.hold:
                            pace.release.wait(300)
                        if pace.cut_after is not None and sent >= pace.cut_after:
                            self.close_connection = True
                            return
                        self.wfile.write(chunk)
                        self.wfile.flush()
                        sent += len(chunk)
                        if pace.delay:
                            time.sleep(pace.delay)
                except (BrokenPipeError, ConnectionResetError):
                    pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.server.server_address[1]}{path}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def shell_path(path):
    """A path as the catalogue writes it: special characters escaped with a backslash."""
    return re.sub(r"([^A-Za-z0-9_./-])", r"\\\1", path)


class Sandbox:
    """The folders one run sees: the program with its debug catalogue next to it, installed
    bundles, the temporary-files folder, and the stand-ins (pkgutil, xdg-open) first on PATH."""

    def __init__(self, root, program, standins, pkgutil_report):
        self.root = root
        self.app = os.path.join(root, "app")
        self.applications = os.path.join(root, "Applications")
        os.makedirs(self.app)
        os.makedirs(self.applications)
        self.program = os.path.join(self.app, "kestrin")
        shutil.copy2(program, self.program)
        self.standins = standins
        self.log = os.path.join(root, "standins.log")
        self.pkgutil_report = pkgutil_report
        self.runs = 0

    def bundle(self, name, version):
        contents = os.path.join(self.applications, name + ".app", "Contents")
        os.makedirs(os.path.join(contents, "MacOS"), exist_ok=True)
        with open(os.path.join(contents, "Info.plist"), "w", encoding="utf-8") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
                    f"<key>CFBundleName</key><string>{escape(name)}</string>"
                    f"<key>CFBundleShortVersionString</key><string>{version}</string>"
                    "</dict></plist>\n")
        return os.path.join(self.applications, name + ".app")

    def catalogue(self, products):
        """products: dicts with name, path, new, min, url, free, and optionally os_min, notes."""
        parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<catalogue>']
        for p in products:
            parts.append(
                f'<product name="{escape(p["name"])}" language="*"><productCode>{p["name"][:3]}</productCode>'
                f'<path>{escape(shell_path(p["path"]))}</path><newVersion>{p["new"]}</newVersion>'
                f'<minVersion>{p["min"]}</minVersion>'
                + (f'<OSMin>{p["os_min"]}</OSMin>' if "os_min" in p else "")
                + f'<url isFree="{"yes" if p["free"] else "no"}">{escape(p["url"])}</url>'
                + (f'<releaseNotesURL>{escape(p["notes"])}</releaseNotesURL>' if "notes" in p else "")
                + "</product>")
        parts.append("</catalogue>\n")
        with open(os.path.join(self.app, "KestrinDEBUG.xml"), "w", encoding="utf-8") as f:
            f.write("\n".join(parts))

    def environment(self, desktop, extra=None):
        """The environment of one run: its own temporary-files folder, the desktop's display and
        buses, Qt's accessibility bridge switched on."""
        self.runs += 1
        self.tmp = os.path.join(self.root, f"tmp{self.runs}")
        os.makedirs(self.tmp)
        env = dict(desktop.env)
        env.update({
            "PATH": self.standins + os.pathsep + env["PATH"],
            "TMPDIR": self.tmp,
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "KESTRIN_STANDIN_LOG": self.log,
            "KESTRIN_STANDIN_PKGUTIL_REPORT": self.pkgutil_report,
        })
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        env.update(extra or {})
        return env

    def start(self, desktop, extra=None):
        return self.start_with(desktop, [], extra)

    def start_with(self, desktop, arguments, extra=None):
        return subprocess.Popen([self.program, *arguments], env=self.environment(desktop, extra),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)

    def calls(self, program):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [line.rstrip("\n").split("\t")[1:] for line in f if line.split("\t")[0] == program]


def end(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return process.stdout.read().decode(errors="replace") if process.stdout else ""


def temporary_root():
    return tempfile.mkdtemp(prefix="kestrin-access-")


def summary(failures, folder):
    """The end of a test's output and its exit status."""
    if failures:
        print(f"\n{len(failures)} failed:\n  " + "\n  ".join(failures))
        return 1
    print(f"\nall passed; screenshots in {folder}")
    return 0
