"""scripts/demo builds only the program it runs, not every test (a new user's first window came after
nearly ten minutes of compiling targets the demo never uses); scripts/test still builds everything.
Run against a copy of the scripts with cmake replaced by a recorder that makes a stand-in program."""

import os
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# Notes each call, and makes a program that answers --version and ends at once.
RECORDER = """#!/bin/sh
printf '%s\\n' "$*" >>"$CMAKE_CALLS"
if [ "$1" = --build ]; then
  mkdir -p "$2"
  printf '#!/bin/sh\\necho kestrin 0.0.0\\n' >"$2/kestrin"
  chmod +x "$2/kestrin"
fi
"""


class Demo(unittest.TestCase):
    def test_the_demo_builds_only_the_program(self):
        root = tempfile.mkdtemp(prefix="kestrin-demo-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        shutil.copytree(os.path.join(SOURCE, "scripts"), os.path.join(root, "scripts"))
        shutil.copytree(os.path.join(SOURCE, "resources", "demo"), os.path.join(root, "resources", "demo"))
        bin_folder = os.path.join(root, "bin")
        os.makedirs(bin_folder)
        with open(os.path.join(bin_folder, "cmake"), "w") as f:
            f.write(RECORDER)
        os.chmod(os.path.join(bin_folder, "cmake"), 0o755)
        calls = os.path.join(root, "cmake-calls")
        environment = dict(os.environ, PATH=bin_folder + os.pathsep + os.environ["PATH"], CMAKE_CALLS=calls,
                           DISPLAY=":99", SOURCE_DATE_EPOCH="1")
        result = subprocess.run([os.path.join(root, "scripts", "demo")], capture_output=True, text=True,
                                env=environment, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(calls) as f:
            builds = [line.split() for line in f if line.startswith("--build")]
        self.assertEqual(len(builds), 1, builds)
        self.assertEqual(builds[0][-2:], ["--target", "kestrin"], builds)


if __name__ == "__main__":
    unittest.main()
