"""The Linux packages that scripts/package made, tested as Debian tests packages and as a user
receives them:
- the .deb: its control data, its files where Debian's policy puts them, lintian without an error,
  hardening-check on both programs, stripped binaries whose debug information is in the -dbgsym
  package, the copyright file and the changelog;
- the desktop entry (desktop-file-validate), the icons, the AppStream data (appstreamcli validate)
  and the manual pages (man renders them; they follow --help);
- the .deb installed for real by dpkg in a mount namespace whose /usr, /etc and /var are overlays
  (root only): both commands run from PATH, the window shows its icon, a purge leaves nothing; the
  schedule's timer enabled for every user, its units verified where they are installed, an
  administrator's disable kept across a reinstall, and a purge taking the timer's enablement too;
- the .tar.gz: one folder named after the package and version, the .deb's files, running from there;
- with KESTRIN_COMPARE_DIR, a second build's packages of the same commit: the same bytes.

    python3 tests/package/test_packages.py BUILD_DIR"""

import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import unittest
import xml.etree.ElementTree as ElementTree

from pkgtest import Sandbox, cover_folder, in_own_mount_namespace, key_values, make_product, wait_for, write_catalogue

BUILD_DIR = ""
COMPARE_DIR = os.environ.get("KESTRIN_COMPARE_DIR", "")
PROGRAMS = ("kestrin", "kestrin-catalogue")


def build_values():
    return key_values(os.path.join(BUILD_DIR, "generated", "package.env"))


def one(folder, pattern):
    found = glob.glob(os.path.join(folder, "packages", pattern))
    if len(found) != 1:
        raise AssertionError(f"expected one {pattern} in {folder}/packages, found {found}")
    return found[0]


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def deb_listing(deb):
    """Path -> (mode, owner, link target) of every entry of a .deb's data."""
    listing = run("dpkg-deb", "-c", deb, check=True).stdout
    entries = {}
    for line in listing.splitlines():
        fields = line.split(None, 5)
        path, _, target = fields[5].partition(" -> ")
        path = path.removeprefix("./").rstrip("/")
        if path:
            entries[path] = (fields[0], fields[1], target)
    return entries


def elf_sections(path):
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", run("readelf", "-SW", path, check=True).stdout, re.M))


def build_id(path):
    match = re.search(r"Build ID: ([0-9a-f]+)", run("readelf", "-n", path, check=True).stdout)
    return match.group(1) if match else None


def options_of(help_text):
    return set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text))


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.values = build_values()
        cls.deb = one(BUILD_DIR, "*.deb")
        cls.ddeb = one(BUILD_DIR, "*.ddeb")
        cls.entries = deb_listing(cls.deb)
        cls.sandbox = Sandbox()
        cls.root = cls.sandbox.path("root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        cls.bundle = cls.values["KESTRIN_INSTALL_BUNDLE"]

    @classmethod
    def tearDownClass(cls):
        cls.sandbox.close()

    def installed(self, path):
        return os.path.join(self.root, path)

    def programs(self):
        return [self.installed(f"{self.bundle}/Contents/MacOS/Kestrin"), self.installed("usr/bin/kestrin-catalogue")]

    def test_the_control_data_names_the_package_its_version_architecture_and_qt_dependencies(self):
        info = run("dpkg-deb", "-I", self.deb, check=True).stdout
        fields = dict(line.strip().split(": ", 1) for line in info.splitlines() if line.startswith(" ") and ": " in line)
        self.assertEqual(fields["Package"], "kestrin")
        self.assertEqual(fields["Version"], self.values["KESTRIN_DEBIAN_VERSION"])
        self.assertEqual(fields["Architecture"], run("dpkg", "--print-architecture", check=True).stdout.strip())
        # init-system-helpers: the scripts enable the schedule's timer with deb-systemd-helper --user.
        for dependency in ("libqt6core6", "libqt6widgets6", "libqt6network6", "libqt6svg6", "qt6-qpa-plugins",
                           "init-system-helpers"):
            self.assertIn(dependency, fields["Depends"])
        name = os.path.basename(self.deb)
        self.assertEqual(name.removeprefix("kestrin_").split("_")[0], self.values["KESTRIN_PACKAGE_FILE_VERSION"])

    def test_everything_is_where_debian_puts_a_program_and_the_bundle_where_the_program_looks(self):
        # The installed copy is where the self-location check looks for it.
        self.assertEqual("/" + self.bundle, self.values["KESTRIN_SUPPORT_FOLDER"] + "/Orvala Software/Kestrin.app")
        self.assertTrue(self.bundle.startswith("usr/lib/kestrin/"), self.bundle)
        mode, _, target = self.entries["usr/bin/kestrin"]
        self.assertTrue(mode.startswith("l"), mode)
        self.assertEqual(os.path.normpath(os.path.join("usr/bin", target)), f"{self.bundle}/Contents/MacOS/Kestrin")
        expected = {
            f"{self.bundle}/Contents/MacOS/Kestrin": "-rwxr-xr-x", "usr/bin/kestrin-catalogue": "-rwxr-xr-x",
            f"{self.bundle}/Contents/Info.plist": "-rw-r--r--", f"{self.bundle}/Contents/Resources/Kestrin.icns": "-rw-r--r--",
            f"usr/share/applications/{self.values['KESTRIN_BUNDLE_ID']}.desktop": "-rw-r--r--",
            f"usr/share/metainfo/{self.values['KESTRIN_BUNDLE_ID']}.metainfo.xml": "-rw-r--r--",
            "usr/share/icons/hicolor/scalable/apps/kestrin.svg": "-rw-r--r--",
            "usr/share/icons/hicolor/256x256/apps/kestrin.png": "-rw-r--r--",
            "usr/share/man/man1/kestrin.1.gz": "-rw-r--r--", "usr/share/man/man1/kestrin-catalogue.1.gz": "-rw-r--r--",
            "usr/share/doc/kestrin/copyright": "-rw-r--r--", "usr/share/doc/kestrin/changelog.gz": "-rw-r--r--",
            "usr/lib/systemd/user/kestrin-check.service": "-rw-r--r--",
            "usr/lib/systemd/user/kestrin-check.timer": "-rw-r--r--",
        }
        for path, mode in expected.items():
            self.assertEqual(self.entries.get(path, (None,))[0], mode, path)
        for path, (mode, owner, _) in self.entries.items():
            self.assertTrue(path == "usr" or path.startswith("usr/"), f"{path}: outside /usr")
            self.assertEqual(owner, "root/root", path)
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", path)

    def test_lintian_reports_no_error(self):
        result = run("lintian", "--tag-display-limit", "0", "--display-info", self.deb, self.ddeb)
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], result.stdout)
        self.assertIn(result.returncode, (0, 2), result.stderr)  # 2: warnings or infos only

    def test_hardening_check_passes_on_both_programs(self):
        # All but control-flow integrity: a program has it only when every object it is linked from
        # has it, and Debian 12's C library start files (Scrt1.o, crti.o, crtn.o) do not; our own
        # code is compiled with -fcf-protection (cmake/Hardening.cmake).
        for program in self.programs():
            with self.subTest(os.path.basename(program)):
                result = run("hardening-check", "--nocfprotection", program)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_binaries_are_stripped_and_their_debug_information_is_in_the_dbgsym_package(self):
        debug_root = self.sandbox.path("dbgsym")
        subprocess.run(["dpkg-deb", "-x", self.ddeb, debug_root], check=True)
        for program in self.programs():
            with self.subTest(os.path.basename(program)):
                sections = elf_sections(program)
                self.assertFalse({".symtab", ".debug_info"} & sections, sections)
                self.assertIn(".gnu_debuglink", sections)
                identifier = build_id(program)
                debug = os.path.join(debug_root, f"usr/lib/debug/.build-id/{identifier[:2]}/{identifier[2:]}.debug")
                self.assertIn(".debug_info", elf_sections(debug))

    def test_the_copyright_file_is_machine_readable_and_the_changelog_names_this_version(self):
        with open(self.installed("usr/share/doc/kestrin/copyright"), encoding="utf-8") as f:
            paragraphs = f.read().split("\n\n")
        self.assertTrue(paragraphs[0].startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"), paragraphs[0])
        self.assertTrue(any(p.startswith("Files: *\n") for p in paragraphs), paragraphs)
        changelog = self.installed("usr/share/doc/kestrin/changelog.gz")
        with open(changelog, "rb") as f:
            header = f.read(10)
        self.assertEqual(struct.unpack("<I", header[4:8])[0], 0, "the changelog.gz carries a time stamp")
        parsed = run("dpkg-parsechangelog", "-l", changelog, "-S", "Version", check=True).stdout.strip()
        self.assertEqual(parsed, self.values["KESTRIN_DEBIAN_VERSION"])

    def test_the_desktop_entry_the_icons_and_the_appstream_data_pass_their_validators(self):
        bundle_id = self.values["KESTRIN_BUNDLE_ID"]
        entry = self.installed(f"usr/share/applications/{bundle_id}.desktop")
        result = run("desktop-file-validate", entry)
        # Hints are suggestions; errors and warnings are what the validator rejects.
        complaints = [line for line in (result.stdout + result.stderr).splitlines() if ": hint: " not in line]
        self.assertEqual((result.returncode, complaints), (0, []))
        metainfo = self.installed(f"usr/share/metainfo/{bundle_id}.metainfo.xml")
        result = run("appstreamcli", "validate", "--no-net", "--explain", metainfo)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.find("launchable").text, f"{bundle_id}.desktop")
        self.assertEqual(component.find("releases/release").get("version"), self.values["KESTRIN_VERSION"])
        svg = ElementTree.parse(self.installed("usr/share/icons/hicolor/scalable/apps/kestrin.svg")).getroot()
        _, _, width, height = svg.get("viewBox").split()
        self.assertEqual(width, height, "the scalable icon is not square")

    def test_the_manual_pages_render_and_follow_help(self):
        command_lines = {"kestrin": r"^\s+(kestrin .*)$", "kestrin-catalogue": r"^  ([a-z]+ .*)$"}
        for program in PROGRAMS:
            with self.subTest(program):
                page = self.installed(f"usr/share/man/man1/{program}.1.gz")
                rendered = run("man", "--warnings", "-E", "ascii", "-l", page, env=dict(os.environ, MANWIDTH="200"))
                self.assertEqual((rendered.returncode, rendered.stderr), (0, ""))
                text = re.sub(r"[ \t]+", " ", rendered.stdout)
                binary = self.installed(f"usr/bin/{program}")
                help_text = run(binary, "--help", check=True, env=self.sandbox.environment()).stdout
                for option in options_of(help_text):
                    self.assertRegex(text, rf"(?<![\w-]){re.escape(option)}(?![\w-])", f"{option} of --help")
                # Each form of the command in --help is in the page as it stands.
                forms = re.findall(command_lines[program], help_text.replace("Usage: ", "       "), re.M)
                self.assertTrue(forms, help_text)
                for form in forms:
                    self.assertIn(re.sub(r"\s+", " ", form.strip()), text)
                version = run(binary, "--version", check=True, env=self.sandbox.environment()).stdout
                self.assertIn(self.values["KESTRIN_VERSION"], version)
                self.assertIn(f"Kestrin {self.values['KESTRIN_VERSION']}", text)

    def test_installed_by_dpkg_both_commands_run_from_path_the_window_shows_its_icon_and_a_purge_leaves_nothing(self):
        if os.environ.get("KESTRIN_IN_NAMESPACE") != "1":
            self.skipTest("needs root and a mount namespace of its own")
        for folder in ("/usr", "/etc", "/var"):
            self.addCleanup(cover_folder(folder, self.sandbox.root))
        paths = [f"/{path}" for path in self.entries]
        before = {path for path in paths + ["/opt"] if os.path.lexists(path)}
        result = run("dpkg", "--install", self.deb)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.addCleanup(run, "dpkg", "--purge", "kestrin")

        environment = self.sandbox.environment()
        environment["PATH"] = "/usr/local/bin:/usr/bin:/bin"
        self.assertEqual(shutil.which("kestrin", path=environment["PATH"]), "/usr/bin/kestrin")
        version = self.sandbox.run("kestrin", ["--version"])
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertIn(self.values["KESTRIN_VERSION"], version.stdout)
        make_product(self.sandbox.path("Applications/Lumora.app"), "1.0.0")
        catalogue = self.sandbox.path("catalogue.xml")
        write_catalogue(catalogue, [("Lumora", self.sandbox.path("Applications/Lumora.app"), "2.0.0")])
        listed = self.sandbox.run("kestrin", ["--list", "--catalogue", catalogue])
        self.assertEqual((listed.returncode, listed.stdout.splitlines()), (0, ["Lumora\t1.0.0\t2.0.0\tUpdate available"]),
                         listed.stderr)
        lint = self.sandbox.run("kestrin-catalogue", ["lint", catalogue])
        self.assertIn(lint.returncode, (0, 1), lint.stdout + lint.stderr)
        self.assertEqual(run("man", "-w", "kestrin-catalogue").stdout.strip(), "/usr/share/man/man1/kestrin-catalogue.1.gz")
        self.check_window_icon(catalogue)

        # Only what the package brought may go; what this test put beside it is the test's to take.
        os.remove(self.debug_catalogue())
        result = run("dpkg", "--purge", "kestrin")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        after = {path for path in paths + ["/opt"] if os.path.lexists(path)}
        self.assertEqual(after, before, "the purge left these or took those away")

    def test_installed_by_dpkg_the_schedule_is_enabled_for_every_user_until_an_administrator_says_no_and_purged_with_it(self):
        if os.environ.get("KESTRIN_IN_NAMESPACE") != "1":
            self.skipTest("needs root and a mount namespace of its own")
        scratch = self.sandbox.path("schedule")
        os.makedirs(scratch)
        for folder in ("/usr", "/etc", "/var"):
            self.addCleanup(cover_folder(folder, scratch))
        timer = "kestrin-check.timer"
        wants = f"/etc/systemd/user/default.target.wants/{timer}"

        def dpkg(*arguments):
            result = run("dpkg", *arguments)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        def enabled():
            return run("systemctl", "--global", "is-enabled", timer).stdout.strip()

        dpkg("--install", self.deb)
        self.addCleanup(run, "dpkg", "--purge", "kestrin")
        self.assertEqual(enabled(), "enabled")
        self.assertEqual(os.readlink(wants), f"/usr/lib/systemd/user/{timer}")
        # The units as installed, with the command they start in its place.
        runtime = os.path.join(scratch, "runtime")
        os.makedirs(runtime, mode=0o700)
        verified = run("systemd-analyze", "verify", "--user", f"/usr/lib/systemd/user/{timer}",
                       "/usr/lib/systemd/user/kestrin-check.service",
                       env=dict(os.environ, XDG_RUNTIME_DIR=runtime, SYSTEMD_LOG_COLOR="0"))
        self.assertEqual((verified.returncode, verified.stdout + verified.stderr), (0, ""))

        # An administrator turns the schedule off for everybody; an upgrade keeps it off.
        self.assertEqual(run("systemctl", "--global", "disable", timer).returncode, 0)
        dpkg("--install", self.deb)
        self.assertEqual(enabled(), "disabled")

        # A purge takes the units and what enabled them, whatever state the timer was left in.
        self.assertEqual(run("systemctl", "--global", "enable", timer).returncode, 0)
        dpkg("--purge", "kestrin")
        self.assertFalse(os.path.lexists(wants))
        self.assertFalse(os.path.lexists(f"/usr/lib/systemd/user/{timer}"))
        helper_state = "/var/lib/systemd/deb-systemd-user-helper-enabled"
        left = [os.path.join(folder, name) for folder, _, names in os.walk(helper_state) for name in names]
        self.assertEqual([path for path in left if "kestrin" in path], [])

    def debug_catalogue(self):
        return os.path.join(os.path.dirname("/" + self.bundle), "KestrinDEBUG.xml")

    def check_window_icon(self, catalogue):
        """The installed program, started from PATH with a debug catalogue beside its bundle, shows
        its window on an X server with the logo as its icon and the class the desktop entry names."""
        shutil.copy(catalogue, self.debug_catalogue())
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        window = None
        try:
            with os.fdopen(read) as f:
                display = ":" + f.readline().strip()
            environment = self.sandbox.environment()
            environment.update(DISPLAY=display, PATH="/usr/bin:/bin")
            del environment["QT_QPA_PLATFORM"]
            window = subprocess.Popen(["kestrin"], env=environment, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)

            def windows():
                return run("xdotool", "search", "--name", "^Kestrin: DEBUG$", env=environment).stdout.split()
            self.assertTrue(wait_for(windows, 60), "no window appeared")
            properties = run("xprop", "-id", windows()[0], "WM_CLASS", "_NET_WM_ICON", env=environment).stdout
        finally:
            for process in (window, xvfb):
                if process:
                    process.kill()
                    process.wait()
        sizes = set(re.findall(r"Icon \((\d+) x (\d+)\)", properties))
        self.assertTrue({("16", "16"), ("32", "32"), ("48", "48")} <= sizes, sorted(sizes))
        with open(f"/usr/share/applications/{self.values['KESTRIN_BUNDLE_ID']}.desktop", encoding="utf-8") as f:
            window_class = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)
        self.assertRegex(properties, rf'WM_CLASS\(STRING\) = "[^"]*", "{re.escape(window_class)}"')


class Archive(unittest.TestCase):
    def setUp(self):
        self.values = build_values()
        self.archive = one(BUILD_DIR, "*.tar.gz")
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.close)

    def test_it_unpacks_into_one_folder_named_after_the_package_and_version_with_the_debs_files(self):
        folder = f"kestrin-{self.values['KESTRIN_PACKAGE_FILE_VERSION']}"
        self.assertEqual(os.path.basename(self.archive), folder + ".tar.gz")
        with tarfile.open(self.archive) as archive:
            names = [member.name.removeprefix("./").rstrip("/") for member in archive.getmembers()]
        self.assertTrue(all(name == folder or name.startswith(folder + "/") for name in names), names[:5])
        inside = {name.removeprefix(folder + "/") for name in names if name != folder}
        self.assertEqual(inside, set(deb_listing(one(BUILD_DIR, "*.deb"))))

    def test_it_runs_from_its_folder_with_stripped_binaries(self):
        with tarfile.open(self.archive) as archive:
            archive.extractall(self.sandbox.path("unpacked"), filter="tar")
        folder = self.sandbox.path(f"unpacked/kestrin-{self.values['KESTRIN_PACKAGE_FILE_VERSION']}")
        for program in PROGRAMS:
            with self.subTest(program):
                binary = os.path.join(folder, "usr/bin", program)
                result = self.sandbox.run(binary, ["--version"])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(self.values["KESTRIN_VERSION"], result.stdout)
                self.assertNotIn(".symtab", elf_sections(os.path.realpath(binary)))
        make_product(self.sandbox.path("Applications/Lumora.app"), "1.0.0")
        catalogue = self.sandbox.path("catalogue.xml")
        write_catalogue(catalogue, [("Lumora", self.sandbox.path("Applications/Lumora.app"), "2.0.0")])
        listed = self.sandbox.run(os.path.join(folder, "usr/bin/kestrin"), ["--list", "--catalogue", catalogue])
        self.assertEqual(listed.stdout.splitlines(), ["Lumora\t1.0.0\t2.0.0\tUpdate available"], listed.stderr)


@unittest.skipUnless(COMPARE_DIR, "no second build to compare with (KESTRIN_COMPARE_DIR)")
class SameCommitSameBytes(unittest.TestCase):
    def test_two_builds_of_one_commit_make_identical_packages(self):
        names = sorted(os.listdir(os.path.join(BUILD_DIR, "packages")))
        self.assertEqual(names, sorted(os.listdir(os.path.join(COMPARE_DIR, "packages"))))
        differing = []
        for name in names:
            first, second = (os.path.join(folder, "packages", name) for folder in (BUILD_DIR, COMPARE_DIR))
            if run("cmp", "--quiet", first, second).returncode != 0:
                differing.append(f"{name}: {self.differences(first, second)}")
        self.assertEqual(differing, [])

    def differences(self, first, second):
        """Which files inside two packages differ, to say where a difference comes from."""
        sandbox = Sandbox()
        try:
            trees = []
            for index, package in enumerate((first, second)):
                tree = sandbox.path(str(index))
                if package.endswith(".tar.gz"):
                    with tarfile.open(package) as archive:
                        archive.extractall(tree, filter="tar")
                else:
                    subprocess.run(["dpkg-deb", "-R", package, tree], check=True)
                trees.append(tree)
            result = run("diff", "-rq", "--no-dereference", *trees)
            return result.stdout.replace(sandbox.root, "") or "the same files, packed differently"
        finally:
            sandbox.close()


def main():
    global BUILD_DIR
    BUILD_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build-package")
    # The installation needs a mount namespace of its own; every other test runs in it as well.
    if os.geteuid() == 0:
        status = in_own_mount_namespace([sys.argv[0], BUILD_DIR, *sys.argv[1:]])
        if status is not None:
            return status
    return 0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
