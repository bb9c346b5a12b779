"""The schedule of automatic checks as the packages install it: the systemd user units pass
systemd-analyze verify and start `kestrin --scheduled` as the issue of the schedule asks; the
LaunchAgent the Mac package installs is parsed by libplist's plistutil and read back key by key,
and the macOS workflow lints it with plutil; the package scripts are valid shell."""

import os
import plistlib
import shutil
import subprocess
import tempfile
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

    def test_the_timer_starts_with_every_user_manager_and_comes_every_few_hours(self):
        timer = unit_entries(os.path.join(self.units, f"{UNIT}.timer"))
        service = unit_entries(os.path.join(self.units, f"{UNIT}.service"))
        for entry in (("Timer", "OnStartupSec", "5min"), ("Timer", "OnUnitActiveSec", "4h"),
                      ("Timer", "RandomizedDelaySec", "15min"), ("Timer", "Persistent", "true"),
                      ("Timer", "Unit", f"{UNIT}.service"), ("Install", "WantedBy", "default.target")):
            self.assertIn(entry, timer)
        for entry in (("Service", "Nice", "10"), ("Service", "Type", "exec")):
            self.assertIn(entry, service)
        # Not tied to graphical-session.target, which the Xfce and MATE sessions LightDM starts on
        # Debian 12 never start: the checks would never run there.
        for unit in (timer, service):
            self.assertEqual([entry for entry in unit if "graphical-session.target" in entry[2]], [])
            self.assertNotIn("PartOf", {key for _, key, _ in unit})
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
                    self.assertNotRegex(f.read(), r"@[A-Z_]+@", "every placeholder filled")


# Stand-ins for the commands the maintainer scripts run: each call is noted; the user managers of
# uids 1000 and 1002 run, the one of 1001 does not.
STANDIN = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "$*" >>"$CALLS"
case "$*" in
  *"is-active --quiet user@1001.service"*) exit 3 ;;
  *"was-enabled"*) exit "${WAS_ENABLED:-1}" ;;
esac
exit 0
"""


class MaintainerScripts(unittest.TestCase):
    """The Debian maintainer scripts against stand-ins for systemctl and debhelper's helpers, in a
    mount namespace whose /run says systemd runs and three users have a runtime folder."""

    def run_script(self, name, *arguments, was_enabled=1):
        folder = tempfile.mkdtemp(prefix="kestrin-maintainer-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        for command in ("systemctl", "deb-systemd-helper", "deb-systemd-invoke"):
            path = os.path.join(folder, command)
            with open(path, "w") as f:
                f.write(STANDIN)
            os.chmod(path, 0o755)
        calls = os.path.join(folder, "calls")
        script = os.path.join(SCHEDULE_DIR, "debian", name)
        inner = ("mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system /run/user/1000 /run/user/1001 "
                 "/run/user/1002 /run/user/gdm && exec sh \"$0\" \"$@\"")
        environment = {**os.environ, "PATH": folder + os.pathsep + os.environ["PATH"], "CALLS": calls,
                       "WAS_ENABLED": str(was_enabled)}
        environment.pop("DPKG_ROOT", None)
        result = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", inner, script,
                                 *arguments], capture_output=True, text=True, env=environment, timeout=60)
        if result.returncode != 0 and "unshare" in result.stderr:
            self.skipTest("no mount namespace here: " + result.stderr.strip())
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(calls) as f:
            return f.read().splitlines()

    def test_an_upgrade_reloads_each_running_user_manager_and_restarts_nothing(self):
        calls = self.run_script("postinst", "configure", "1.0.0")
        reloads = [call for call in calls if call.endswith("daemon-reload")]
        self.assertEqual(reloads, ["systemctl --user -M 1000@ daemon-reload", "systemctl --user -M 1002@ daemon-reload"])
        self.assertEqual([call for call in calls if "restart" in call or " start " in call], [], calls)
        self.assertEqual([call for call in calls if "--global" in call], [], calls)

    def test_a_first_installation_starts_the_timer_in_each_running_user_manager(self):
        calls = self.run_script("postinst", "configure", was_enabled=0)
        self.assertIn(f"deb-systemd-helper --user enable {UNIT}.timer", calls)
        self.assertEqual([call for call in calls if " -M " in call],
                         ["systemctl --user -M 1000@ daemon-reload", f"systemctl --user -M 1000@ start {UNIT}.timer",
                          "systemctl --user -M 1002@ daemon-reload", f"systemctl --user -M 1002@ start {UNIT}.timer"])

    def test_a_removal_reloads_each_running_user_manager(self):
        calls = self.run_script("postrm", "remove")
        self.assertEqual([call for call in calls if " -M " in call],
                         ["systemctl --user -M 1000@ daemon-reload", "systemctl --user -M 1002@ daemon-reload"])


if __name__ == "__main__":
    unittest.main()
