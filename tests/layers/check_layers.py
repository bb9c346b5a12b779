#!/usr/bin/env python3
"""The rooms of the house and what each stands on.

Every folder of src/ is one room (one library). A room includes our headers only from itself and
from the rooms it stands on, which lie below it: nothing in a lower room reaches up into a higher
one. Our headers are included by their bare names ("Evaluation.h"), so a header name must be unique
across src/. The README's layer list names the same rooms, in the same order, standing on the same
rooms.

    check_layers.py SOURCE_ROOT     checks src/ and README.md under SOURCE_ROOT
    check_layers.py --self-test     shows that the check finds what it is meant to find
"""

import os
import re
import sys
import tempfile

# Lowest first. What each room may include besides itself.
ROOMS = [
    ("log", []),
    ("system", ["log"]),
    ("net", ["log", "system"]),
    ("catalogue", ["log", "system", "net"]),
    ("policy", ["log", "system", "net", "catalogue"]),
    ("app", ["log", "system", "net", "catalogue", "policy"]),
    ("widgets", []),
    ("install", ["log", "system", "net", "catalogue", "policy", "app", "widgets"]),
    ("ui", ["log", "system", "net", "catalogue", "policy", "app", "widgets", "install"]),
    ("cli", ["log", "system", "net", "catalogue", "policy", "app", "install"]),
    ("maker", ["log", "system", "net", "catalogue", "install"]),
    ("main", ["log", "system", "net", "catalogue", "policy", "app", "widgets", "install", "ui", "cli"]),
]

# Headers the build generates; they belong to no room.
GENERATED = {"BuildSettings.h"}

SOURCE_SUFFIXES = (".h", ".cpp", ".mm")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
README_ROOM = re.compile(r"^    src/([a-z]+)\s")
README_STANDS_ON = re.compile(r"\(stands on ([^)]*)\)")


def sources(src):
    """(room, path) of every source file under src/."""
    for room in sorted(os.listdir(src)):
        folder = os.path.join(src, room)
        if not os.path.isdir(folder):
            continue
        for directory, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield room, os.path.join(directory, name)


def readme_layers(readme):
    """[(room, [rooms it stands on])] in the order of README's layer list."""
    layers = []
    with open(readme, encoding="utf-8") as file:
        for line in file:
            room = README_ROOM.match(line)
            if room:
                layers.append([room.group(1), None])
            stands = README_STANDS_ON.search(line)
            if stands and layers and layers[-1][1] is None:
                named = stands.group(1).strip()
                layers[-1][1] = [] if named == "nothing" else [r.strip() for r in named.split(",")]
    return [(room, stands_on) for room, stands_on in layers]


def problems(root):
    """Every breach of the layering under `root`, one text each."""
    found = []
    src = os.path.join(root, "src")
    allowed = dict(ROOMS)
    files = list(sources(src))

    rooms = sorted({room for room, _ in files})
    for room in rooms:
        if room not in allowed:
            found.append(f"src/{room} is a room the layer list does not name")

    owners = {}
    for room, path in files:
        if path.endswith(".h"):
            owners.setdefault(os.path.basename(path), set()).add(room)
    for header, holders in sorted(owners.items()):
        if len(holders) > 1:
            found.append(f"{header} is in more than one room: {', '.join(sorted(holders))}")

    for room, path in files:
        with open(path, encoding="utf-8", errors="replace") as file:
            text = file.read()
        for header in INCLUDE.findall(text):
            name = os.path.basename(header)
            where = os.path.relpath(path, root)
            if name in GENERATED:
                continue
            holders = owners.get(name)
            if not holders:
                found.append(f"{where} includes \"{header}\", which is in no room")
                continue
            if room in holders:
                continue
            for holder in sorted(holders):
                if holder not in allowed.get(room, []):
                    found.append(f"{where} includes \"{header}\" from src/{holder}, "
                                 f"which src/{room} does not stand on")

    readme = os.path.join(root, "README.md")
    listed = readme_layers(readme) if os.path.exists(readme) else []
    if listed != [(room, stands) for room, stands in ROOMS]:
        found.append("README.md's layer list does not match the rooms: it says "
                     + "; ".join(f"{room} on {', '.join(stands or []) or 'nothing'}" for room, stands in listed)
                     + "; the rooms are "
                     + "; ".join(f"{room} on {', '.join(stands) or 'nothing'}" for room, stands in ROOMS))
    return found


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        file.write(text)


def self_test():
    """A house that keeps the rules passes; each kind of breach is found."""
    readme = "## Layout\n\n" + "".join(
        f"    src/{room:<10} a room (stands on {', '.join(stands) or 'nothing'})\n" for room, stands in ROOMS)
    failures = []

    def expect(what, setup, wanted):
        with tempfile.TemporaryDirectory() as root:
            write(root, "README.md", readme)
            write(root, "src/app/App.h", "#pragma once\n")
            write(root, "src/catalogue/Evaluation.h", "#pragma once\n")
            write(root, "src/catalogue/Evaluation.cpp", '#include "Evaluation.h"\n#include "BuildSettings.h"\n')
            write(root, "src/ui/frmMain.cpp", '#include "App.h"\n#include "Evaluation.h"\n')
            setup(root)
            found = problems(root)
            if not any(wanted in problem for problem in found) if wanted else found:
                failures.append(f"{what}: {found}")

    expect("a house that keeps the rules", lambda root: None, None)
    expect("a lower room including a higher one's header",
           lambda root: write(root, "src/catalogue/Bad.cpp", '#include "App.h"\n'),
           'src/catalogue/Bad.cpp includes "App.h" from src/app, which src/catalogue does not stand on')
    expect("a room beside it that it does not stand on",
           lambda root: write(root, "src/cli/List.cpp", '#include "frmMain.h"\n')
           or write(root, "src/ui/frmMain.h", "#pragma once\n"),
           "which src/cli does not stand on")
    expect("one header name in two rooms", lambda root: write(root, "src/log/App.h", "#pragma once\n"),
           "App.h is in more than one room")
    expect("a room the list does not name", lambda root: write(root, "src/extra/X.cpp", ""),
           "src/extra is a room the layer list does not name")
    expect("a README that lists other rooms",
           lambda root: write(root, "README.md", readme.replace("src/widgets", "src/kit")),
           "README.md's layer list does not match")
    for failure in failures:
        print("self-test failed:", failure)
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 64
    found = problems(arguments[0])
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
