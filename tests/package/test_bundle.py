"""Kestrin.app as the build tree and the install step lay it out: its Info.plist read back by two
readers that are not ours, its icon, and the program taking its identifier from it."""

import os
import plistlib
import shutil
import struct
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

from pkgtest import (BUILD_DIR, BUNDLE_ID, EXECUTABLE_IN_BUNDLE, MACOS_MINIMUM, RELEASE_FILE, SUPPORT_FOLDER, VERSION,
                     BuildTestCase, built_bundle, install_root, key_values, make_product, plist_bytes, wait_for,
                     write_catalogue)

EXPECTED_INFO = {
    "CFBundleDevelopmentRegion": "en",
    "CFBundleLocalizations": ["en", "de", "fr", "es", "it", "nl", "pt-BR", "sv", "ja", "zh-Hans", "ko", "ar"],
    "CFBundleDisplayName": "Kestrin",
    "CFBundleExecutable": "Kestrin",
    "CFBundleIconFile": "Kestrin.icns",
    "CFBundleIdentifier": BUNDLE_ID,
    "CFBundleInfoDictionaryVersion": "6.0",
    "CFBundleName": "Kestrin",
    "CFBundlePackageType": "APPL",
    "CFBundleShortVersionString": VERSION,
    "CFBundleVersion": VERSION,
    "LSApplicationCategoryType": "public.app-category.utilities",
    "LSMinimumSystemVersion": MACOS_MINIMUM,
    "NSHighResolutionCapable": True,
    "NSPrincipalClass": "NSApplication",
    "NSSupportsAutomaticGraphicsSwitching": True,
}


def icns_sizes(path):
    """The element types of an .icns file, after checking that its lengths add up."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
        raise AssertionError(f"{path} is no icns file")
    types, offset = [], 8
    while offset < len(data):
        kind, length = data[offset:offset + 4], struct.unpack(">I", data[offset + 4:offset + 8])[0]
        if length < 8 or offset + length > len(data):
            raise AssertionError(f"{path}: element {kind!r} runs past the end")
        types.append(kind.decode("ascii"))
        offset += length
    return types


class InfoPlist(BuildTestCase):
    def check_bundle(self, bundle):
        plist = os.path.join(bundle, "Contents", "Info.plist")
        with open(plist, "rb") as f:
            info = plistlib.load(f)
        self.assertEqual(info, EXPECTED_INFO)
        # libplist's reader: XML to binary and back, and the binary list read by Python again.
        binary = self.sandbox.path("Info.bin.plist")
        subprocess.run(["plistutil", "-i", plist, "-o", binary], check=True)
        with open(binary, "rb") as f:
            self.assertTrue(f.read(8).startswith(b"bplist"))
        with open(binary, "rb") as f:
            self.assertEqual(plistlib.load(f), EXPECTED_INFO)
        self.assertTrue(os.access(os.path.join(bundle, EXECUTABLE_IN_BUNDLE), os.X_OK))
        for language in EXPECTED_INFO["CFBundleLocalizations"]:
            self.assertTrue(os.path.isfile(os.path.join(bundle, f"Contents/Resources/{language}.lproj/InfoPlist.strings")))
        types = icns_sizes(os.path.join(bundle, "Contents", "Resources", "Kestrin.icns"))
        for kind in ("ic08", "ic09", "ic10"):  # 256, 512 and 1024 pixels
            self.assertIn(kind, types)
        self.assertTrue({"it32", "ic07"} & set(types), types)  # 128 pixels, in either form

    def test_the_built_bundle_carries_every_key(self):
        # The minimum the bundle promises is the one the release is built for.
        self.assertEqual(MACOS_MINIMUM, key_values(RELEASE_FILE)["MACOS_DEPLOYMENT_TARGET"])
        self.check_bundle(built_bundle())

    def test_the_install_step_lays_out_the_same_bundle_with_command_desktop_entry_and_icons(self):
        root = install_root(self.sandbox.path("root"))
        bundle = os.path.join(root, SUPPORT_FOLDER.lstrip("/"), "Orvala Software", "Kestrin.app")
        self.check_bundle(bundle)
        command = os.path.join(root, "usr/bin/kestrin")
        self.assertTrue(os.path.islink(command))
        self.assertEqual(os.path.realpath(command), os.path.realpath(os.path.join(bundle, EXECUTABLE_IN_BUNDLE)))
        version = self.sandbox.run(command, ["--version"])
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertIn(VERSION, version.stdout)
        with open(os.path.join(root, f"usr/share/applications/{BUNDLE_ID}.desktop"), encoding="utf-8") as f:
            entry = f.read()
        for line in ("Exec=kestrin", "Icon=kestrin", "Type=Application", "Name=Kestrin", "StartupWMClass=Kestrin"):
            self.assertIn(line + "\n", entry)
        for size in (16, 32, 48, 64, 128, 256, 512):
            png = os.path.join(root, f"usr/share/icons/hicolor/{size}x{size}/apps/kestrin.png")
            with open(png, "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n", png)
            self.assertEqual(struct.unpack(">II", header[16:24]), (size, size), png)


class MacProductPackage(BuildTestCase):
    """What the Mac's product package is made from (scripts/package runs pkgbuild and productbuild
    with these on a Mac): it installs Kestrin.app where the program looks for itself there, not
    relocatable, for the Macs the release is built for."""

    def test_the_bundle_is_installed_where_the_program_looks_and_is_not_relocatable(self):
        with open(os.path.join(BUILD_DIR, "generated", "macos", "component.plist"), "rb") as f:
            components = plistlib.load(f)
        self.assertEqual(len(components), 1)
        self.assertEqual(components[0]["RootRelativeBundlePath"],
                         "Library/Application Support/Orvala Software/Kestrin.app")
        self.assertIs(components[0]["BundleIsRelocatable"], False)
        self.assertIs(components[0]["BundleHasStrictIdentifier"], True)

    def test_the_installer_takes_it_only_on_the_macs_the_release_is_built_for(self):
        release = key_values(RELEASE_FILE)
        script = ElementTree.parse(os.path.join(BUILD_DIR, "generated", "macos", "distribution.xml")).getroot()
        architectures = script.find("options").get("hostArchitectures").split(",")
        self.assertEqual(sorted(architectures), sorted(release["MACOS_ARCHITECTURES"].split()))
        self.assertEqual(script.find("volume-check/allowed-os-versions/os-version").get("min"),
                         release["MACOS_DEPLOYMENT_TARGET"])
        references = script.findall("pkg-ref")
        self.assertEqual([(r.get("id"), r.get("version")) for r in references], [(f"{BUNDLE_ID}.pkg", VERSION)])


class IdentityFromTheBundle(BuildTestCase):
    """The program started from a bundle names its temporary folder after the identifier in that
    bundle's Info.plist; where the bundle gives none that could name a folder, it says so and takes
    the build's identifier."""

    def run_from_bundle(self, info_plist_bytes):
        apps = self.sandbox.path("apps")
        bundle = os.path.join(apps, "Kestrin.app")
        shutil.copytree(built_bundle(), bundle, symlinks=True)
        with open(os.path.join(bundle, "Contents", "Info.plist"), "wb") as f:
            f.write(info_plist_bytes)
        # In debug mode (a catalogue beside the bundle) the run stays local and shows its window.
        make_product(self.sandbox.path("products/Lumora.app"), "1.0.0")
        write_catalogue(os.path.join(apps, "KestrinDEBUG.xml"),
                        [("Lumora", self.sandbox.path("products/Lumora.app"), "2.0.0")])
        run = self.sandbox.start(os.path.join(bundle, EXECUTABLE_IN_BUNDLE))
        return run

    def folder_appears(self, run, name):
        appeared = wait_for(lambda: os.path.isdir(os.path.join(self.sandbox.run_folder, name)), 60)
        self.assertIsNone(run.poll(), "the window run ended")
        run.terminate()
        run.wait(timeout=30)
        return appeared, self.sandbox.log()

    def test_the_identifier_comes_from_the_info_plist(self):
        info = dict(EXPECTED_INFO, CFBundleIdentifier="com.example.kestrin-test")
        run = self.run_from_bundle(plist_bytes(info))
        appeared, err = self.folder_appears(run, "com.example.kestrin-test")
        self.assertTrue(appeared, err)
        self.assertNotIn(" Error (", err)

    def test_a_bundle_without_a_usable_identifier_is_reported_and_runs_under_the_builds(self):
        cases = [
            ("broken", b"<plist><dict><key>CFBundleIdentifier</key><string>com.example", "names no bundle identifier"),
            ("escaping", plist_bytes(dict(EXPECTED_INFO, CFBundleIdentifier="../escaped")), 'identifier "../escaped"'),
            ("no identifier", plist_bytes({"CFBundleName": "Kestrin"}), "names no bundle identifier"),
        ]
        for what, plist, report in cases:
            with self.subTest(what):
                self.clear_previous_case()
                escaped = os.path.join(self.sandbox.root, "escaped")
                os.makedirs(escaped, exist_ok=True)
                with open(os.path.join(escaped, "keep"), "w") as f:
                    f.write("must stay")
                run = self.run_from_bundle(plist)
                appeared, err = self.folder_appears(run, BUNDLE_ID)
                self.assertTrue(appeared, err)
                self.assertIn("GlobalMod.AppStartup Error (22): ", err)
                self.assertIn(report, err)
                self.assertTrue(os.path.isfile(os.path.join(escaped, "keep")))

    def clear_previous_case(self):
        shutil.rmtree(self.sandbox.path("apps"), ignore_errors=True)
        if os.path.exists(self.sandbox.path("run.log")):
            os.remove(self.sandbox.path("run.log"))
        for folder in (self.sandbox.tmp, self.sandbox.run_folder):
            for entry in os.listdir(folder):
                path = os.path.join(folder, entry)
                if folder == self.sandbox.run_folder and entry in ("cache", "config", "data"):
                    continue
                shutil.rmtree(path, ignore_errors=True) if os.path.isdir(path) else os.remove(path)


if __name__ == "__main__":
    unittest.main()
