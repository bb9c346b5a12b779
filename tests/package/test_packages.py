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


class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.deb = one("*.deb")
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)

    def deb_paths(self):
        listing = subprocess.run(["dpkg-deb", "-c", self.deb], check=True, capture_output=True, text=True).stdout
        # "drwxr-xr-x root/root 0 date time ./path[ -> target]": the path starts after the time.
        paths = {}
        for line in listing.splitlines():
            fields = line.split(None, 5)
            path, _, target = fields[5].partition(" -> ")
            paths[path.removeprefix("./").rstrip("/")] = (fields[0], target)
        return paths

    def test_the_control_data_names_the_package_and_its_qt_dependencies(self):
        info = subprocess.run(["dpkg-deb", "-I", self.deb], check=True, capture_output=True, text=True).stdout
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if line.startswith(" ") and ": " in line)
        self.assertEqual(fields["Package"], "kestrin")
        self.assertEqual(fields["Version"], "12.0.0")
        self.assertEqual(fields["Architecture"], "amd64")
        for dependency in ("libqt6core6", "libqt6widgets6", "libqt6network6", "libqt6svg6", "qt6-qpa-plugins"):
            self.assertIn(dependency, fields["Depends"])

    def test_the_package_holds_the_bundle_the_command_the_desktop_entry_and_the_icons(self):
        paths = self.deb_paths()
        mode, _ = paths[BUNDLE + "/Contents/MacOS/Kestrin"]
        self.assertEqual(mode, "-rwxr-xr-x")
        for path in (BUNDLE + "/Contents/Info.plist", BUNDLE + "/Contents/Resources/Kestrin.icns",
                     "usr/share/applications/kestrin.desktop", "usr/share/icons/hicolor/256x256/apps/kestrin.png"):
            self.assertIn(path, paths)
        mode, target = paths["usr/bin/kestrin"]
        self.assertTrue(mode.startswith("l"), mode)
        self.assertEqual(os.path.normpath(os.path.join("usr/bin", target)), BUNDLE + "/Contents/MacOS/Kestrin")
        # Nothing but the bundle, the command and the desktop's files.
        for path in paths:
            self.assertTrue(path in ("", ".", "usr") or path.startswith(("opt", "usr/bin", "usr/share")), path)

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


if __name__ == "__main__":
    PACKAGE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else "build-package/packages"
    unittest.main()
