"""scripts/package refuses a release that would look for its catalogue at a placeholder host, take
any catalogue unchecked or name a placeholder maker (contact, homepage) in its packages, before it
builds anything, and says which setting to give. The settings
count whether they are given on its command line or already sit in the build folder's cache."""

import os
import shutil
import subprocess
import tempfile
import unittest

PACKAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "package")
GOOD = ["-DKESTRIN_CATALOGUE_HOST=storage.orvala.example", "-DKESTRIN_CATALOGUE_BUCKET=orvala-updates",
        "-DKESTRIN_PROBE_HOST=downloads.orvala.example",
        "-DKESTRIN_CATALOGUE_PUBLIC_KEYS=any-key-CMake-checks-it",
        "-DKESTRIN_PACKAGE_CONTACT=Orvala Software Limited <support@orvala.example>",
        "-DKESTRIN_PACKAGE_HOMEPAGE=https://orvala.example/kestrin"]
ALL = ["KESTRIN_CATALOGUE_HOST", "KESTRIN_PROBE_HOST", "KESTRIN_CATALOGUE_BUCKET", "KESTRIN_CATALOGUE_PUBLIC_KEYS",
       "KESTRIN_PACKAGE_CONTACT", "KESTRIN_PACKAGE_HOMEPAGE"]


def without(name, arguments):
    return [argument for argument in arguments if not argument.startswith(f"-D{name}=")]


class ReleaseSettings(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kestrin-release-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        self.build = os.path.join(self.folder, "build")

    def package(self, *arguments):
        return subprocess.run([PACKAGE, "--build", self.build, *arguments], capture_output=True, text=True,
                              timeout=60)

    def test_a_release_without_the_makers_settings_stops_before_the_build_and_names_them(self):
        cases = [
            ("none given", [], ALL),
            ("no catalogue keys", without("KESTRIN_CATALOGUE_PUBLIC_KEYS", GOOD), ["KESTRIN_CATALOGUE_PUBLIC_KEYS"]),
            ("empty catalogue keys", GOOD + ["-DKESTRIN_CATALOGUE_PUBLIC_KEYS="], ["KESTRIN_CATALOGUE_PUBLIC_KEYS"]),
            ("the placeholder catalogue host", GOOD + ["-DKESTRIN_CATALOGUE_HOST:STRING=storage.example.invalid"],
             ["KESTRIN_CATALOGUE_HOST"]),
            ("the placeholder probe host", without("KESTRIN_PROBE_HOST", GOOD) + ["-DKESTRIN_PROBE_HOST=x.invalid"],
             ["KESTRIN_PROBE_HOST"]),
            ("the placeholder bucket", GOOD + ["-DKESTRIN_CATALOGUE_BUCKET=orvala-updates-placeholder"],
             ["KESTRIN_CATALOGUE_BUCKET"]),
            ("the placeholder contact", GOOD + ["-DKESTRIN_PACKAGE_CONTACT=Orvala Software Limited <support@orvala.invalid>"],
             ["KESTRIN_PACKAGE_CONTACT"]),
            ("the placeholder homepage", without("KESTRIN_PACKAGE_HOMEPAGE", GOOD), ["KESTRIN_PACKAGE_HOMEPAGE"]),
        ]
        for what, arguments, named in cases:
            with self.subTest(what):
                result = self.package(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("a release needs the maker's settings", result.stderr)
                self.assertIn("--development", result.stderr)
                for name in ALL:
                    (self.assertIn if name in named else self.assertNotIn)(f"  {name} (", result.stderr)
                self.assertFalse(os.path.exists(self.build), "the refused release configured a build")

    def test_the_settings_in_the_build_folders_cache_count(self):
        os.makedirs(self.build)
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as f:
            f.write("KESTRIN_CATALOGUE_HOST:STRING=storage.orvala.example\n"
                    "KESTRIN_CATALOGUE_BUCKET:STRING=orvala-updates\n"
                    "KESTRIN_PROBE_HOST:STRING=downloads.example.invalid\n"
                    "KESTRIN_CATALOGUE_PUBLIC_KEYS:STRING=any-key-CMake-checks-it\n"
                    "KESTRIN_PACKAGE_CONTACT:STRING=Orvala Software Limited <support@orvala.example>\n"
                    "KESTRIN_PACKAGE_HOMEPAGE:STRING=https://orvala.example/kestrin\n")
        result = self.package()
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("  KESTRIN_PROBE_HOST (a host name, not downloads.example.invalid)", result.stderr)
        self.assertNotIn("KESTRIN_CATALOGUE_PUBLIC_KEYS (", result.stderr)
        # Given on the command line, a setting outweighs the cache's.
        result = self.package("-DKESTRIN_CATALOGUE_PUBLIC_KEYS=")
        self.assertIn("  KESTRIN_CATALOGUE_PUBLIC_KEYS (", result.stderr)


if __name__ == "__main__":
    unittest.main()
