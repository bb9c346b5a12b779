"""The Linux packages that scripts/package made, tested as a user receives them: the .deb inspected
with dpkg-deb and unpacked into a throwaway root with dpkg -x, the .tar.gz holding the same files,
and the installed program answering --version and --list.

    python3 tests/package/test_packages.py PACKAGE_DIR"""

import glob
import os
import subprocess
import sys
import tarfile
import unittest

from pkgtest import Sandbox, make_product, write_catalogue

PACKAGE_DIR = ""
SUPPORT = "opt/Library/Application Support/Orvala Software"
BUNDLE = SUPPORT + "/Kestrin.app"


def one(pattern):
    found = glob.glob(os.path.join(PACKAGE_DIR, pattern))
    if len(found) != 1:
        raise AssertionError(f"expected one {pattern} in {PACKAGE_DIR}, found {found}")
    return found[0]


def deb_paths(deb):
    listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True, text=True).stdout
    # "drwxr-xr-x root/root 0 date time ./path[ -> target]": the path starts after the time.
    paths = {}
    for line in listing.splitlines():
        fields = line.split(None, 5)
        path, _, target = fields[5].partition(" -> ")
        paths[path.removeprefix("./").rstrip("/")] = (fields[0], target)
    return paths


class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.deb = one("*.deb")
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)

    def deb_paths(self):
        return deb_paths(self.deb)

    def test_the_control_data_names_the_package_and_its_qt_dependencies(self):
        info = subprocess.run(["dpkg-deb", "-I", self.deb], check=True, capture_output=True, text=True).stdout
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if line.startswith(" ") and ": " in line)
        self.assertEqual(fields["Package"], "kestrin")
        self.assertEqual(fields["Version"], "12.0.0")
        self.assertEqual(fields["Architecture"], "amd64")
        for dependency in ("libqt6core6", "libqt6widgets6", "libqt6network6", "libqt6svg6", "qt6-qpa-plugins",
                           "init-system-helpers"):
            self.assertIn(dependency, fields["Depends"])

    def test_the_package_holds_the_bundle_the_command_the_desktop_entry_and_the_icons(self):
        paths = self.deb_paths()
        mode, _ = paths[BUNDLE + "/Contents/MacOS/Kestrin"]
        self.assertEqual(mode, "-rwxr-xr-x")
        for path in (BUNDLE + "/Contents/Info.plist", BUNDLE + "/Contents/Resources/Kestrin.icns",
                     "usr/share/applications/kestrin.desktop", "usr/share/icons/hicolor/256x256/apps/kestrin.png",
                     "usr/lib/systemd/user/kestrin-check.service", "usr/lib/systemd/user/kestrin-check.timer"):
            self.assertIn(path, paths)
        mode, target = paths["usr/bin/kestrin"]
        self.assertTrue(mode.startswith("l"), mode)
        self.assertEqual(os.path.normpath(os.path.join("usr/bin", target)), BUNDLE + "/Contents/MacOS/Kestrin")
        # Nothing but the bundle, the command, the desktop's files and the schedule's user units.
        for path in paths:
            self.assertTrue(path in ("", ".", "usr", "usr/lib", "usr/lib/systemd")
                            or path.startswith(("opt", "usr/bin", "usr/share", "usr/lib/systemd/user")), path)

    def test_the_installed_program_answers_version_and_list(self):
        root = self.sandbox.path("root")
        subprocess.run(["dpkg", "-x", self.deb, root], check=True)
        command = os.path.join(root, "usr/bin/kestrin")
        version = self.sandbox.run(command, ["--version"])
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertIn("12.0.0", version.stdout)
        make_product(self.sandbox.path("Applications/Lumora.app"), "1.0.0")
        catalogue = self.sandbox.path("catalogue.xml")
        write_catalogue(catalogue, [("Lumora", self.sandbox.path("Applications/Lumora.app"), "2.0.0")])
        listed = self.sandbox.run(command, ["--list", "--catalogue", catalogue])
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual(listed.stdout.splitlines(), ["Lumora\t1.0.0\t2.0.0\tUpdate available"])

    def test_the_archive_holds_the_same_files(self):
        with tarfile.open(one("*.tar.gz")) as archive:
            archived = {member.name.removeprefix("./").rstrip("/") for member in archive.getmembers()}
        packaged = {path for path in self.deb_paths() if path not in ("", ".")}
        self.assertEqual(archived - {"", "."}, packaged)


# Installs the .deb as a machine gets it, in a throwaway copy of this machine: an overlay over the
# root file system, in the mount namespace of the unshare that runs this script, entered with
# chroot. Each step prints "== NAME", its output and "status=N".
_INSTALL_AND_PURGE = r"""
root=$1
mount -t tmpfs tmpfs "$root" || exit 77
mkdir "$root/upper" "$root/work" "$root/merged"
mount -t overlay overlay -o "lowerdir=/,upperdir=$root/upper,workdir=$root/work" "$root/merged" || exit 77
mount --rbind /proc "$root/merged/proc" && mount --rbind /dev "$root/merged/dev" || exit 77
cp "$2" "$root/merged/tmp/kestrin.deb"
mkdir -m 700 "$root/merged/tmp/runtime"
step() {
    name=$1; shift
    echo "== $name"
    chroot "$root/merged" env XDG_RUNTIME_DIR=/tmp/runtime "$@" 2>&1
    echo "status=$?"
}
step install dpkg -i /tmp/kestrin.deb
step enabled systemctl --global is-enabled kestrin-check.timer
step verify systemd-analyze verify --user /usr/lib/systemd/user/kestrin-check.timer /usr/lib/systemd/user/kestrin-check.service
step version kestrin --version
step disable systemctl --global disable kestrin-check.timer
step reinstall dpkg -i /tmp/kestrin.deb
step kept-disabled systemctl --global is-enabled kestrin-check.timer
step enable-again systemctl --global enable kestrin-check.timer
step purge dpkg --purge kestrin
step gone dpkg-query -W kestrin
echo "== left"
# Every file the copy of the machine has gained, and whether it names the package.
(cd "$root/upper" && find . \( -type f -o -type l \) -exec sh -c \
    'for f; do if grep -qi kestrin "$f" 2>/dev/null; then echo "$f names it"; else echo "$f"; fi; done' sh {} +)
echo "status=0"
"""


class InstalledDebianPackage(unittest.TestCase):
    """The .deb installed with dpkg, its scripts run, and purged again, in a throwaway copy of this
    machine, which itself keeps nothing. Needs root for the mount namespace and the overlay."""

    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("installing a package in a mount namespace needs root")
        sandbox = Sandbox()
        try:
            mount_point = sandbox.path("machine")
            os.makedirs(mount_point)
            run = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", _INSTALL_AND_PURGE,
                                  "sh", mount_point, os.path.abspath(one("*.deb"))],
                                 capture_output=True, text=True, timeout=600)
        finally:
            sandbox.close()
        if run.returncode == 77:
            raise unittest.SkipTest(f"no overlay of the root file system here: {run.stderr}")
        if run.returncode != 0:
            raise AssertionError(f"the install in a throwaway machine failed:\n{run.stdout}\n{run.stderr}")
        cls.steps = {}
        for block in run.stdout.split("== ")[1:]:
            name, _, rest = block.partition("\n")
            output, _, status = rest.rpartition("status=")
            cls.steps[name] = (int(status.strip()), output.strip())

    def step(self, name):
        return self.steps[name]

    def test_the_timer_is_enabled_for_every_user_and_a_disable_outlasts_an_upgrade(self):
        status, output = self.step("install")
        self.assertEqual(status, 0, output)
        self.assertEqual(self.step("enabled"), (0, "enabled"))
        # The units as installed, with the command they start in its place.
        self.assertEqual(self.step("verify"), (0, ""))
        status, output = self.step("version")
        self.assertEqual(status, 0, output)
        self.assertIn("12.0.0", output)
        # An administrator's disable is kept when the package is installed again.
        self.assertEqual(self.step("disable")[0], 0, self.step("disable")[1])
        self.assertEqual(self.step("reinstall")[0], 0, self.step("reinstall")[1])
        self.assertEqual(self.step("kept-disabled"), (1, "disabled"))

    def test_a_purge_leaves_nothing_of_the_package_or_its_schedule(self):
        self.assertEqual(self.step("purge")[0], 0, self.step("purge")[1])
        self.assertNotEqual(self.step("gone")[0], 0, self.step("gone")[1])
        _, left = self.step("left")
        # What dpkg keeps of every package it has known (its database, its log), and the copy of the
        # package itself. Other packages' triggers rebuild their caches (the icon theme's, the
        # desktop entries'); those may stay, as long as they no longer name the package.
        bookkeeping = ("./var/lib/dpkg/", "./var/log/", "./tmp/")
        leftovers = [line for line in left.splitlines() if not line.startswith(bookkeeping)]
        packaged = {"./" + path for path in deb_paths(one("*.deb"))}
        for line in leftovers:
            path = line.removesuffix(" names it")
            self.assertNotIn(path, packaged)
            self.assertFalse(line.endswith(" names it"), line)
            self.assertFalse(path.startswith(("./etc/systemd/", "./var/lib/systemd/")), path)


if __name__ == "__main__":
    PACKAGE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build-package/packages"
    unittest.main()
