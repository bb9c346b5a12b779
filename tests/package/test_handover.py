"""The hand-over to the installed copy, end to end: a real installed bundle, laid out by the install
step, in the support folder of a mount namespace of this test's own (the support folder is a build
setting, and the program has no test switches), and a copy of the bundle started from elsewhere.
The install step's root image is laid over the system folder that holds the support folder, so
the system's own files stay where they are and what a test changes stays in the namespace.
Needs root for the namespace; without it the test is skipped (77)."""

import os
import shutil
import sys
import time
import unittest

from pkgtest import (BUNDLE_ID, EXECUTABLE_IN_BUNDLE, SUPPORT_FOLDER, BuildTestCase, built_bundle, cover_folder,
                     in_own_mount_namespace, install_root, make_product, plist_bytes, processes_running, wait_for,
                     write_catalogue)


def covered_folder():
    """The system folder the test covers in its namespace: the nearest existing one that holds the
    support folder (/usr/lib for /usr/lib/kestrin)."""
    folder = SUPPORT_FOLDER
    while not os.path.isdir(folder):
        folder = os.path.dirname(folder)
    return folder


MOUNT_POINT = covered_folder()
INSTALLED = os.path.join(SUPPORT_FOLDER, "Orvala Software", "Kestrin.app")
INSTALLED_EXECUTABLE = os.path.join(INSTALLED, EXECUTABLE_IN_BUNDLE)


class HandOver(BuildTestCase):
    def setUp(self):
        super().setUp()
        root = install_root(self.sandbox.path("root"))
        self.addCleanup(cover_folder(MOUNT_POINT, self.sandbox.root, image=os.path.join(root, MOUNT_POINT.lstrip("/"))))
        self.addCleanup(self.end_runs)  # cleanups run last first: the runs end before the unmount
        self.maker = os.path.dirname(INSTALLED)
        self.elsewhere = self.sandbox.path("elsewhere/Kestrin.app")
        shutil.copytree(built_bundle(), self.elsewhere, symlinks=True)
        self.elsewhere_executable = os.path.join(self.elsewhere, EXECUTABLE_IN_BUNDLE)

    def end_runs(self):
        for pid in self.all_runs():
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        wait_for(lambda: not self.all_runs(), 10)

    def give_debug_catalogue(self, folder):
        """A debug catalogue beside a bundle: that copy skips the check and shows one product."""
        make_product(self.sandbox.path("products/Lumora.app"), "1.0.0")
        write_catalogue(os.path.join(folder, "KestrinDEBUG.xml"),
                        [("Lumora", self.sandbox.path("products/Lumora.app"), "2.0.0")])

    def runs_of(self, executable):
        resolved = os.path.realpath(executable)
        return processes_running(lambda exe: exe == resolved, environ_has=f"TMPDIR={self.sandbox.tmp}")

    def all_runs(self):
        return processes_running(lambda exe: exe.endswith("/Contents/MacOS/Kestrin"),
                                 environ_has=f"TMPDIR={self.sandbox.tmp}")

    def assert_stays(self, run, seconds=4):
        """The run goes on (its window run) and no other copy joins it: no loop of copies."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertIsNone(run.poll(), f"the run ended with {run.returncode}:\n{self.sandbox.log()}")
            self.assertEqual(len(self.all_runs()), 1, self.sandbox.log())
            time.sleep(0.2)

    def test_a_copy_elsewhere_hands_over_to_the_installed_one_and_a_second_start_comes_to_it(self):
        self.give_debug_catalogue(self.maker)
        first = self.sandbox.start(self.elsewhere_executable)
        self.assertEqual(first.wait(timeout=60), 0, self.sandbox.log())
        self.assertTrue(wait_for(lambda: len(self.runs_of(INSTALLED_EXECUTABLE)) == 1, 30), self.sandbox.log())
        installed = self.runs_of(INSTALLED_EXECUTABLE)[0]
        # The installed copy runs its launch (its temporary folder) and stays with its window.
        self.assertTrue(wait_for(lambda: os.path.isdir(os.path.join(self.sandbox.run_folder, BUNDLE_ID)), 60), self.sandbox.log())
        second = self.sandbox.start(self.elsewhere_executable)
        self.assertEqual(second.wait(timeout=60), 0, self.sandbox.log())
        time.sleep(2)
        self.assertEqual(self.all_runs(), [installed], self.sandbox.log())
        self.assertNotIn(" Error (", self.sandbox.log())

    def test_when_the_installed_copy_cannot_start_the_started_run_stays_and_says_so(self):
        os.chmod(INSTALLED_EXECUTABLE, 0o644)
        run = self.sandbox.start(self.elsewhere_executable)
        self.assertTrue(wait_for(lambda: "frmMain.CheckKestrin Error (" in self.sandbox.log(), 60), self.sandbox.log())
        self.assertIn("could not be started", self.sandbox.log())
        self.assert_stays(run)

    def test_an_installed_executable_that_leads_out_of_its_bundle_is_not_started(self):
        # A link back to the running copy would start it again and again.
        os.remove(INSTALLED_EXECUTABLE)
        os.symlink(self.elsewhere_executable, INSTALLED_EXECUTABLE)
        run = self.sandbox.start(self.elsewhere_executable)
        self.assertTrue(wait_for(lambda: "frmMain.CheckKestrin Error (" in self.sandbox.log(), 60), self.sandbox.log())
        self.assertIn("System.StartApplication Error (40): ", self.sandbox.log())
        self.assert_stays(run)

    def test_a_support_folder_that_is_a_link_to_the_running_copys_folder_is_that_copy(self):
        shutil.rmtree(self.maker)
        os.symlink(os.path.dirname(self.elsewhere), self.maker)
        run = self.sandbox.start(self.elsewhere_executable)
        self.assertTrue(wait_for(lambda: os.path.isdir(os.path.join(self.sandbox.run_folder, BUNDLE_ID)), 60), self.sandbox.log())
        self.assert_stays(run)
        self.assertNotIn(" Error (", self.sandbox.log())

    def test_an_installed_bundle_that_is_a_link_hands_over_to_where_it_leads_once(self):
        target = self.sandbox.path("other/Kestrin.app")
        shutil.copytree(built_bundle(), target, symlinks=True)
        shutil.rmtree(INSTALLED)
        os.symlink(target, INSTALLED)
        self.give_debug_catalogue(os.path.dirname(target))
        first = self.sandbox.start(self.elsewhere_executable)
        self.assertEqual(first.wait(timeout=60), 0, self.sandbox.log())
        self.assertTrue(wait_for(lambda: len(self.runs_of(target + "/" + EXECUTABLE_IN_BUNDLE)) == 1, 30), self.sandbox.log())
        time.sleep(2)
        self.assertEqual(len(self.all_runs()), 1, self.sandbox.log())

    def test_an_installed_copy_with_a_bad_info_plist_runs_under_the_builds_identifier(self):
        # The installed run's report of it goes to the system log (its output is not ours to read
        # here); test_bundle.py reads the same report from a run started directly.
        cases = [
            ("broken", b"<plist><dict><key>CFBundleIdentifier"),
            ("identifier no folder name", plist_bytes({"CFBundleIdentifier": "../../outside"})),
        ]
        outside = os.path.join(os.path.dirname(self.sandbox.tmp), "outside")
        os.makedirs(outside)
        with open(os.path.join(outside, "keep"), "w") as f:
            f.write("must stay")
        self.give_debug_catalogue(self.maker)
        for what, plist in cases:
            with self.subTest(what):
                with open(os.path.join(INSTALLED, "Contents", "Info.plist"), "wb") as f:
                    f.write(plist)
                first = self.sandbox.start(self.elsewhere_executable)
                self.assertEqual(first.wait(timeout=60), 0, self.sandbox.log())
                self.assertTrue(wait_for(lambda: len(self.runs_of(INSTALLED_EXECUTABLE)) == 1, 30), self.sandbox.log())
                # The elsewhere run removed its temporary folder when it ended; this one is the
                # installed run's, under the build's identifier.
                self.assertTrue(wait_for(lambda: os.path.isdir(os.path.join(self.sandbox.run_folder, BUNDLE_ID)), 60))
                self.assertTrue(os.path.isfile(os.path.join(outside, "keep")))
                self.assertEqual(os.listdir(outside), ["keep"])
                self.end_runs()


def main():
    status = in_own_mount_namespace(sys.argv)
    if status is not None:
        return status
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
