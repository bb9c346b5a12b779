"""scripts/check-macos-bundle on small bundles of real Mach-O files, made here for both Mac
architectures by clang and ld64.lld and joined by llvm-lipo: what the macOS workflow runs on the
real Kestrin.app, tested where no Mac is."""

import os
import plistlib
import re
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "..", "scripts", "check-macos-bundle")

# The system library every program loads, as a text stub: the linker needs no macOS SDK for it.
STUB = """--- !tapi-tbd
tbd-version:     4
targets:         [ x86_64-macos, arm64-macos ]
install-name:    '{install_name}'
current-version: 1
exports:
  - targets:     [ x86_64-macos, arm64-macos ]
    symbols:     [ {symbols} ]
...
"""


def tool(name):
    """The plain or the newest versioned Debian name of an LLVM tool."""
    if shutil.which(name):
        return name
    versions = sorted({int(m.group(1)) for folder in os.environ["PATH"].split(os.pathsep) if os.path.isdir(folder)
                       for entry in os.listdir(folder) if (m := re.fullmatch(rf"{re.escape(name)}-(\d+)", entry))})
    if not versions:
        raise AssertionError(f"no {name}: Debian's clang, lld and llvm packages make the fixtures")
    return f"{name}-{versions[-1]}"


class Fixtures:
    """Builds the Mach-O files of one fake Kestrin.app, each architecture at its own minimum macOS."""

    def __init__(self, folder):
        self.folder = folder
        self.clang = tool("clang")
        self.ld = tool("ld64.lld")
        self.lipo = tool("llvm-lipo")
        self.stub("libSystem.tbd", "/usr/lib/libSystem.B.dylib", "dyld_stub_binder")
        self.stub("libsodium.tbd", "/opt/homebrew/opt/libsodium/lib/libsodium.26.dylib", "_sodium_init")
        self.source("main.c", "extern int qt_core(void);\nint main(void) { return qt_core(); }\n")
        self.source("core.c", "int qt_core(void) { return 0; }\n")
        self.source("plugin.c", "extern int qt_core(void);\nint qt_cocoa(void) { return qt_core(); }\n")
        self.source("sodium.c", "extern int sodium_init(void);\nint qt_cocoa(void) { return sodium_init(); }\n")

    def path(self, name):
        return os.path.join(self.folder, name)

    def source(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)

    def stub(self, name, install_name, symbols):
        self.source(name, STUB.format(install_name=install_name, symbols=symbols))

    def run(self, *command):
        subprocess.run(command, check=True, capture_output=True)

    def link(self, output, source, minimums, install_name=None, libraries=(), extra=()):
        """One file for each architecture in `minimums` (arch -> minimum macOS), joined by lipo when
        there are several: a library when it has an install name, else a program."""
        slices = []
        for arch, minimum in minimums.items():
            obj = self.path(f"{source}.{arch}.{minimum}.o")
            if not os.path.exists(obj):
                self.run(self.clang, "-target", f"{arch}-apple-macos{minimum}", "-c", self.path(source), "-o", obj)
            thin = self.path(f"{os.path.basename(output)}.{arch}")
            command = [self.ld, "-arch", arch, "-platform_version", "macos", minimum, minimum, "-o", thin, obj,
                       self.path("libSystem.tbd"), *[self.path(library) for library in libraries], *extra]
            if install_name:
                command += ["-dylib", "-install_name", install_name]
            self.run(*command)
            slices.append(thin)
        os.makedirs(os.path.dirname(output), exist_ok=True)
        if len(slices) == 1:
            shutil.copy(slices[0], output)
        else:
            self.run(self.lipo, "-create", *slices, "-output", output)


GOOD = {"arm64": "11.0", "x86_64": "10.13"}  # x86_64 at 10.13 carries LC_VERSION_MIN_MACOSX


def make_bundle(fixtures, root, executable=GOOD, core=GOOD, plugin_libraries=("core",), executable_rpaths=()):
    """A Kestrin.app laid out as macdeployqt leaves it: the program, a framework with its version
    links, a platform plug-in, a resource; LSMinimumSystemVersion 11.0."""
    contents = os.path.join(root, "Kestrin.app", "Contents")
    os.makedirs(os.path.join(contents, "Resources"))
    with open(os.path.join(contents, "Info.plist"), "wb") as f:
        plistlib.dump({"CFBundleExecutable": "Kestrin", "LSMinimumSystemVersion": "11.0"}, f)
    with open(os.path.join(contents, "Resources", "Kestrin.icns"), "wb") as f:
        f.write(b"icns\0\0\0\x08")
    framework = os.path.join(contents, "Frameworks", "QtCore.framework")
    core_binary = os.path.join(framework, "Versions", "A", "QtCore")
    fixtures.link(core_binary, "core.c", core, install_name="@rpath/QtCore.framework/Versions/A/QtCore")
    os.symlink("A", os.path.join(framework, "Versions", "Current"))
    os.symlink("Versions/Current/QtCore", os.path.join(framework, "QtCore"))
    core_stub = fixtures.path("QtCore.dylib")
    shutil.copy(core_binary, core_stub)
    rpath = ["-rpath", "@executable_path/../Frameworks"]
    for extra in executable_rpaths:
        rpath += ["-rpath", extra]
    fixtures.link(os.path.join(contents, "MacOS", "Kestrin"), "main.c", executable,
                  libraries=["QtCore.dylib"], extra=rpath)
    plugin_source = "sodium.c" if "sodium" in plugin_libraries else "plugin.c"
    libraries = ["libsodium.tbd" if name == "sodium" else "QtCore.dylib" for name in plugin_libraries]
    fixtures.link(os.path.join(contents, "PlugIns", "platforms", "libqcocoa.dylib"), plugin_source, GOOD,
                  install_name="@rpath/libqcocoa.dylib", libraries=libraries,
                  extra=["-rpath", "@loader_path/../../Frameworks"])
    return os.path.join(root, "Kestrin.app")


class CheckMacOSBundle(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="kestrin-macho-")
        cls.fixtures = Fixtures(cls.folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def check(self, bundle):
        return subprocess.run([CHECK, bundle], capture_output=True, text=True)

    def test_the_check_passes_a_bundle_that_keeps_its_promise_and_names_each_file_that_breaks_it(self):
        core = "Kestrin.app/Contents/Frameworks/QtCore.framework/Versions/A/QtCore"
        program = "Kestrin.app/Contents/MacOS/Kestrin"
        plugin = "Kestrin.app/Contents/PlugIns/platforms/libqcocoa.dylib"
        cases = [
            ("holds", {}, []),
            ("a framework built for a newer macOS", {"core": {"arm64": "13.0", "x86_64": "13.0"}},
             [f"{core} (arm64): needs macOS 13.0, newer than LSMinimumSystemVersion 11.0",
              f"{core} (x86_64): needs macOS 13.0, newer than LSMinimumSystemVersion 11.0"]),
            ("a program for one architecture", {"executable": {"arm64": "11.0"}},
             [f"{program}: lacks x86_64 (holds arm64)"]),
            ("a plug-in that loads a library from the build machine", {"plugin_libraries": ("sodium",)},
             [f"{plugin} (x86_64): loads a library from outside the bundle: "
              "/opt/homebrew/opt/libsodium/lib/libsodium.26.dylib",
              f"{plugin} (arm64): loads a library from outside the bundle: "
              "/opt/homebrew/opt/libsodium/lib/libsodium.26.dylib"]),
            ("a run path into the build machine's Qt", {"executable_rpaths": ("/Users/runner/Qt/6.8.3/macos/lib",)},
             [f"{program} (x86_64): searches for libraries outside the bundle: run path /Users/runner/Qt/6.8.3/macos/lib",
              f"{program} (arm64): searches for libraries outside the bundle: run path /Users/runner/Qt/6.8.3/macos/lib"]),
        ]
        for what, changes, problems in cases:
            with self.subTest(what):
                bundle = make_bundle(self.fixtures, tempfile.mkdtemp(dir=self.folder), **changes)
                result = self.check(bundle)
                reported = [line.removeprefix("check-macos-bundle: ") for line in result.stderr.splitlines()]
                self.assertEqual(sorted(reported), sorted(problems), result.stderr)
                self.assertEqual(result.returncode, 1 if problems else 0, result.stderr)
                if not problems:
                    self.assertIn("3 Mach-O files, each arm64 + x86_64, for macOS 11.0 and later", result.stdout)

    def test_a_library_that_no_run_path_finds_in_the_bundle_is_named(self):
        bundle = make_bundle(self.fixtures, tempfile.mkdtemp(dir=self.folder))
        shutil.rmtree(os.path.join(bundle, "Contents", "Frameworks"))
        result = self.check(bundle)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("Kestrin.app/Contents/MacOS/Kestrin (arm64): loads @rpath/QtCore.framework/Versions/A/QtCore, "
                      "which no run path finds in the bundle", result.stderr)

    def test_a_bundle_without_a_minimum_macos_cannot_be_checked(self):
        bundle = make_bundle(self.fixtures, tempfile.mkdtemp(dir=self.folder))
        with open(os.path.join(bundle, "Contents", "Info.plist"), "wb") as f:
            plistlib.dump({"CFBundleExecutable": "Kestrin"}, f)
        result = self.check(bundle)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("no usable LSMinimumSystemVersion", result.stderr)


if __name__ == "__main__":
    unittest.main()
