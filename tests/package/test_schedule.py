"""The schedule of automatic checks as the packages install it: the systemd user units pass
systemd-analyze verify and start `kestrin --scheduled` as the issue of the schedule asks; the
LaunchAgent the Mac package installs is parsed by libplist's plistutil and read back key by key,
and the macOS workflow lints it with plutil; the package scripts are valid shell."""

import os
import plistlib
import subprocess
import unittest

import yaml

from pkgtest import BUILD_DIR, BUNDLE_ID, SOURCE_DIR, BuildTestCase, install_root

UNIT = "kestrin-check"
SCHEDULE_DIR = os.path.join(BUILD_DIR, "generated", "schedule")


def unit_entries(path):
    """The (section, key, value) lines of a unit file, in order; keys may repeat."""
    entries, section = [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith(("#", ";")):
                continue
            if line.startswith("["):
                section = line.strip("[]")
                continue
            key, _, value = line.partition("=")
            entries.append((section, key.strip(), value.strip()))
    return entries


class UserUnits(BuildTestCase):
    def setUp(self):
        super().setUp()
        self.root = install_root(self.sandbox.path("root"))
        self.units = os.path.join(self.root, "usr/lib/systemd/user")

    def verify(self, folder):
        runtime = self.sandbox.path("runtime")
        result = subprocess.run(["systemd-analyze", "verify", "--user", f"{UNIT}.timer", f"{UNIT}.service"],
                                cwd=folder, capture_output=True, text=True, timeout=120,
                                env={**os.environ, "XDG_RUNTIME_DIR": runtime, "SYSTEMD_LOG_COLOR": "0"})
        return result.returncode, (result.stdout + result.stderr).strip()

    def test_the_units_pass_systemd_analyze_verify(self):
        self.assertEqual(sorted(os.listdir(self.units)), [f"{UNIT}.service", f"{UNIT}.timer"])
        service = unit_entries(os.path.join(self.units, f"{UNIT}.service"))
        self.assertIn(("Service", "ExecStart", "/usr/bin/kestrin --scheduled"), service)
        command = os.path.join(self.root, "usr/bin/kestrin")
        self.assertTrue(os.access(command, os.X_OK), "the command the service starts is installed")

        # verify wants the command on this machine, where nothing is installed: the same units with
        # the command of the installed image.
        copy = self.sandbox.path("verify")
        os.makedirs(copy)
        for name in os.listdir(self.units):
            with open(os.path.join(self.units, name), encoding="utf-8") as f:
                text = f.read().replace("ExecStart=/usr/bin/kestrin ", f"ExecStart={command} ")
            with open(os.path.join(copy, name), "w", encoding="utf-8") as f:
                f.write(text)
        status, output = self.verify(copy)
        self.assertEqual((status, output), (0, ""))

        # The check sees what is wrong: a key systemd does not know, a time it cannot read.
        with open(os.path.join(copy, f"{UNIT}.timer"), "a", encoding="utf-8") as f:
            f.write("[Timer]\nOnUnitActiveSec=a few hours\n")
        status, output = self.verify(copy)
        self.assertIn("Failed to parse", output)

    def test_the_timer_starts_with_the_graphical_session_and_comes_every_few_hours(self):
        timer = unit_entries(os.path.join(self.units, f"{UNIT}.timer"))
        service = unit_entries(os.path.join(self.units, f"{UNIT}.service"))
        for entry in (("Timer", "OnStartupSec", "5min"), ("Timer", "OnUnitActiveSec", "4h"),
                      ("Timer", "RandomizedDelaySec", "15min"), ("Timer", "Persistent", "true"),
                      ("Timer", "Unit", f"{UNIT}.service"), ("Install", "WantedBy", "graphical-session.target"),
                      ("Unit", "PartOf", "graphical-session.target")):
            self.assertIn(entry, timer)
        for entry in (("Unit", "PartOf", "graphical-session.target"), ("Service", "Nice", "10"),
                      ("Service", "Type", "exec")):
            self.assertIn(entry, service)
        self.assertNotIn("Install", {section for section, _, _ in service}, "the timer is what is enabled")


class LaunchAgent(unittest.TestCase):
    def test_plistutil_parses_the_launch_agent_and_each_key_is_as_launchd_needs_it(self):
        label = f"{BUNDLE_ID}.check"
        agent = os.path.join(SCHEDULE_DIR, "macos", f"{label}.plist")
        converted = subprocess.run(["plistutil", "-i", agent, "-f", "bin", "-o", "-"], capture_output=True,
                                   timeout=60)
        self.assertEqual(converted.returncode, 0, converted.stderr)
        self.assertTrue(converted.stdout.startswith(b"bplist00"))
        keys = plistlib.loads(converted.stdout)
        self.assertEqual(keys, {
            "Label": label,
            "ProgramArguments": ["/Library/Application Support/Orvala Software/Kestrin.app/Contents/MacOS/Kestrin",
                                 "--scheduled", "--delay", "300"],
            "LimitLoadToSessionType": "Aqua",
            "RunAtLoad": True,
            "StartInterval": 4 * 3600,
            "ProcessType": "Background",
            "LowPriorityIO": True,
            "Nice": 10,
        })
        # The same document for Python's own reader: nothing plistutil alone would forgive.
        with open(agent, "rb") as f:
            self.assertEqual(plistlib.load(f), keys)

    def test_the_macos_workflow_lints_it_with_plutil_once_the_package_is_built(self):
        with open(os.path.join(SOURCE_DIR, ".github", "workflows", "macos.yml"), encoding="utf-8") as f:
            steps = yaml.safe_load(f)["jobs"]["build"]["steps"]
        names = [step.get("name", "") for step in steps]
        schedule = steps[names.index("Schedule")]
        self.assertIn("plutil -lint", schedule["run"])
        self.assertIn(f"Library/LaunchAgents/{BUNDLE_ID}.check.plist", schedule["run"])
        packaged = next(i for i, name in enumerate(names) if name.startswith("Build and package"))
        self.assertGreater(names.index("Schedule"), packaged)


class PackageScripts(unittest.TestCase):
    def test_the_maintainer_and_installer_scripts_are_valid_shell(self):
        scripts = [os.path.join(SCHEDULE_DIR, "debian", name) for name in ("postinst", "prerm", "postrm")]
        scripts += [os.path.join(SCHEDULE_DIR, "macos", "scripts", name) for name in ("preinstall", "postinstall")]
        for script in scripts:
            with self.subTest(script=os.path.basename(script)):
                self.assertTrue(os.access(script, os.X_OK))
                result = subprocess.run(["sh", "-n", script], capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                with open(script, encoding="utf-8") as f:
                    self.assertNotIn("@", f.read(), "every placeholder filled")


if __name__ == "__main__":
    unittest.main()
