"""What the bundle, package and hand-over tests share: the places CTest names, a sandbox with the
folders a run sees, and runs of the real program with a bound."""

import os
import plistlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

BUILD_DIR = os.environ.get("KESTRIN_BUILD_DIR", "")
SOURCE_DIR = os.environ.get("KESTRIN_SOURCE_DIR", "")
BUNDLE_ID = os.environ.get("KESTRIN_BUNDLE_ID", "com.orvala.kestrin")
SUPPORT_FOLDER = os.environ.get("KESTRIN_SUPPORT_FOLDER", "/usr/lib/kestrin")
VERSION = os.environ.get("KESTRIN_VERSION", "")
MACOS_MINIMUM = os.environ.get("KESTRIN_MACOS_MINIMUM", "")
RELEASE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "macos-release.env")

EXECUTABLE_IN_BUNDLE = "Contents/MacOS/Kestrin"


def key_values(path):
    """The KEY=VALUE lines of a file such as cmake/macos-release.env or a build's package.env."""
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and not key.startswith("#"):
                values[key.strip()] = value
    return values


def cover_folder(target, scratch, image=None):
    """In this test's own mount namespace, covers the system folder `target` with an overlay: what
    is written there lands in a tmpfs under `scratch`, and with `image` that folder's contents lie
    over the system's own. Returns the function that uncovers it again."""
    layers = os.path.join(scratch, "layers-" + target.strip("/").replace("/", "-"))
    os.makedirs(layers)
    subprocess.run(["mount", "-t", "tmpfs", "tmpfs", layers], check=True)
    os.makedirs(os.path.join(layers, "upper"))
    os.makedirs(os.path.join(layers, "work"))
    lower = f"{image}:{target}" if image else target
    subprocess.run(["mount", "-t", "overlay", "overlay", "-o",
                    f"lowerdir={lower},upperdir={layers}/upper,workdir={layers}/work", target], check=True)

    def uncover():
        subprocess.run(["umount", "--lazy", target], check=True)
        subprocess.run(["umount", "--lazy", layers], check=True)
    return uncover


def in_own_mount_namespace(argv):
    """Runs this test program again in a mount namespace of its own (root only); the exit status
    of that run, or None when this already is that run. 77 when it cannot be had."""
    if os.environ.get("KESTRIN_IN_NAMESPACE") == "1":
        return None
    if os.geteuid() != 0:
        print("skipped: this test needs root for its mount namespace")
        return 77
    env = dict(os.environ, KESTRIN_IN_NAMESPACE="1")
    return subprocess.run(["unshare", "--mount", "--propagation", "private", sys.executable, *argv],
                          env=env).returncode


def built_bundle():
    return os.path.join(BUILD_DIR, "Kestrin.app")


def install_root(destination):
    """Lays out the install step's root image in `destination`, as `cmake --install` does."""
    subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", destination],
                   check=True, stdout=subprocess.DEVNULL)
    return destination


def plist_bytes(entries):
    return plistlib.dumps(entries, fmt=plistlib.FMT_XML)


def write_catalogue(path, products):
    """A debug catalogue with one entry per (name, bundle path, new version) that updates any 1.x."""
    parts = ['<?xml version="1.0" encoding="UTF-8"?>\n<catalogue>\n']
    for name, bundle, version in products:
        shell_path = bundle.replace("\\", "\\\\").replace(" ", "\\ ")
        parts.append(f'  <product name="{name}" language="*">\n    <productCode>T{len(parts)}</productCode>\n'
                     f'    <path>{shell_path}</path>\n    <newVersion>{version}</newVersion>\n'
                     f'    <minVersion>1.0.0</minVersion>\n'
                     f'    <url isFree="yes">https://downloads.example.invalid/t.pkg</url>\n  </product>\n')
    parts.append("</catalogue>\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(parts))


def make_product(path, version):
    """An installed product: a folder laid out as a bundle with its version in its Info.plist."""
    os.makedirs(os.path.join(path, "Contents"), exist_ok=True)
    with open(os.path.join(path, "Contents", "Info.plist"), "wb") as f:
        f.write(plist_bytes({"CFBundleShortVersionString": version}))


class Sandbox:
    """The folders one run sees: HOME, TMPDIR, the runtime and cache folders."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="kestrin-pkgtest-")
        self.tmp = self.path("tmp")
        # The user's own folder (XDG_RUNTIME_DIR, 0700), which holds a run's lock, socket and folder.
        self.run_folder = self.path("runtime")
        for folder in ("home", "tmp", "runtime", "runtime/cache", "runtime/config", "runtime/data"):
            os.makedirs(self.path(folder), exist_ok=True)
        os.chmod(self.path("runtime"), 0o700)
        self.processes = []

    def path(self, relative):
        return os.path.join(self.root, relative)

    def environment(self):
        env = {k: v for k, v in os.environ.items() if k in ("PATH", "LANG", "LC_ALL", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
        env.update({
            "QT_QPA_PLATFORM": "offscreen",
            "HOME": self.path("home"),
            "TMPDIR": self.tmp,
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "XDG_CACHE_HOME": self.path("runtime/cache"),
            "XDG_CONFIG_HOME": self.path("runtime/config"),
            "XDG_DATA_HOME": self.path("runtime/data"),
        })
        return env

    def run(self, program, arguments=(), timeout=60):
        return subprocess.run([program, *arguments], env=self.environment(), capture_output=True,
                              text=True, timeout=timeout)

    def start(self, program, arguments=()):
        """Starts a run whose output (and that of any run it starts) goes to self.log()."""
        with open(self.path("run.log"), "ab") as log:
            process = subprocess.Popen([program, *arguments], env=self.environment(), stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log, start_new_session=True)
        self.processes.append(process)
        return process

    def log(self):
        try:
            with open(self.path("run.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        # Runs started by a run (the installed copy) live in this sandbox's TMPDIR; end them too.
        for pid in processes_running(lambda exe: True, environ_has=f"TMPDIR={self.tmp}"):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.root, ignore_errors=True)


def processes_running(exe_matches, environ_has=None):
    """Process ids whose executable satisfies `exe_matches` (and whose environment holds the text
    `environ_has`, when given)."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{entry}/exe")
            if environ_has is not None:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if environ_has.encode() + b"\0" not in f.read() + b"\0":
                        continue
        except OSError:
            continue
        if exe_matches(exe):
            found.append(int(entry))
    return found


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.1)
    return condition()


class BuildTestCase(unittest.TestCase):
    def setUp(self):
        if not BUILD_DIR or not os.path.isdir(built_bundle()):
            self.fail(f"no built bundle in {BUILD_DIR!r}: set KESTRIN_BUILD_DIR")
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)
