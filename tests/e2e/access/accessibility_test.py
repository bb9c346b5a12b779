#!/usr/bin/python3
"""What a screen reader hears and what a keyboard reaches, through the real program.

The program runs under its own Xvfb with its own session bus and the AT-SPI accessibility bus (the
bus Orca reads on Linux); this script is the assistive-technology client (pyatspi) and the person
at the keyboard (real key events through xdotool). It checks the names, roles, row texts, actions
and the progress value a screen reader gets; the keyboard-only flows (a row's menu and its release
notes, an update started, cancelled, started again and confirmed, a message dismissed, the Settings
window opened with Ctrl+comma, tabbed through, a value changed and accepted, and a value the
administrator sets shown disabled with why); and the contrast of the window and of the Settings
window at 100 % and 200 % and in the dark appearance, measured from screenshots,
which it keeps for a person to look at; and the window in French, Japanese and Arabic (mirrored)
at 100 % and 200 %, its controls inside it, with screenshots kept beside the others.

    accessibility_test.py PROGRAM STANDINS PKGUTIL_REPORT SCREENSHOT_FOLDER

Fails with the reason when the desktop or its accessibility bus cannot start."""

import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contrast  # noqa: E402
from desktop import Desktop, DesktopError, PackageServer, Sandbox, end, summary, temporary_root  # noqa: E402

# The names tests use to find controls; a person must never hear one of them.
INTERNAL_NAMES = {"frmMain", "lstMain", "btnUpdate", "lblTitle", "lblVersion", "cnvLogo", "KestrinMenu",
                  "wAutoUpdate", "stTitle", "pbDownload", "stProgress", "btnCancel", "frmMainMessage",
                  "btnMessage", "lstMainMenu", "frmLogging", "lstLogs", "btnSave", "btnCopy", "btnClear",
                  "frmSettings", "chkAutomaticChecks", "lblInterval", "cboInterval", "lblChannel", "cboChannel",
                  "lblAutomaticChecksForced", "lblIntervalForced", "lblChannelForced", "lblProblem", "btnOK"}
TITLE = "Kestrin: DEBUG"
SETTINGS = "Settings"
# The Settings window's controls as a screen reader meets them: a combo box reads its current item
# as its name and is labelled by its label (as Orca reads one on Linux: "How often: Daily combo box").
SETTINGS_CONTROLS = [  # role, name, its label
    ("check box", "Check for updates automatically", None),
    ("combo box", "Daily", "How often:"),
    ("combo box", "Release", "Channel:"),
    ("push button", "Cancel", None),
    ("push button", "OK", None),
]
ADMINISTRATOR = "Set by your administrator"
NOTES = "https://www.example.invalid/{}/release-notes"
ROWS = [  # name, installed, available, status, icons in words, what Return does
    ("Lumora Photo", "4.1.0", "4.2.0", "Update available", "update available; release notes available",
     "Return starts the update"),
    ("Lumora Scanning", "2.3.1", "2.3.1", "Up-to-date", "up to date; release notes available",
     "Return opens the release notes"),
    ("Merrow Notes", "1.8.0", "2.0.0", "Update available to buy", "update available", "Return opens the shop page"),
    ("Text Tool", "3.0.0", "3.1.0", "Update requires macOS 99 or later", "release notes available",
     "Return opens the release notes"),
]
# Breeze Dark, as a KDE user with the dark appearance has it.
KDE_DARK = """[General]
ColorScheme=BreezeDark
[Colors:Window]
BackgroundNormal=32,35,38
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=27,30,32
BackgroundAlternate=35,38,41
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
"""


class Failed(Exception):
    pass


failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def pump():
    """Lets the client take the events the program sent (focus moving into a menu, ...)."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, seconds, what):
    deadline = time.time() + seconds
    while True:
        pump()
        try:
            value = condition()
        except Exception:  # the tree changes under a reader: ask again
            value = None
        if value:
            return value
        if time.time() > deadline:
            raise Failed("gave up waiting: " + what)
        time.sleep(0.1)


def reading(row):
    name, installed, available, status, _, on_return = row
    return f"{name}, Installed version {installed}, Available version {available}, {status}, {on_return}"


class Reader:
    """The assistive-technology client: reads the program's accessibility tree as Orca does."""

    def __init__(self, pyatspi, pid):
        self.at = pyatspi
        self.pid = pid
        # A menu is a window of its own that the application does not list among its windows: a
        # screen reader meets it where the focus goes, as here.
        self.focus = None
        pyatspi.Registry.registerEventListener(self._focused, "object:state-changed:focused")

    def _focused(self, event):
        if event.detail1 == 1:
            try:
                if event.source.get_process_id() == self.pid:
                    self.focus = event.source
            except Exception:
                pass

    def close(self):
        self.at.Registry.deregisterEventListener(self._focused, "object:state-changed:focused")

    def app(self):
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.get_process_id() == self.pid:
                return child
        return None

    def states(self, node):
        return {self.at.stateToString(s) for s in node.getState().getStates()}

    def walk(self, node=None, depth=0):
        node = node or self.app()
        if node is None or depth > 12:
            return
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def find(self, role, name=None, showing=True, inside=None):
        for node in self.walk(inside):
            if node.getRoleName() == role and (name is None or node.name == name) and \
                    (not showing or "showing" in self.states(node)):
                return node
        return None

    def children(self, node, role):
        return [node.getChildAtIndex(i) for i in range(node.childCount)
                if node.getChildAtIndex(i).getRoleName() == role]

    def actions(self, node):
        try:
            action = node.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(i) for i in range(action.nActions)]

    def extents(self, node):
        box = node.queryComponent().getExtents(self.at.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def focused_cell(self):
        tree = self.find("tree")
        for cell in self.children(tree, "table cell"):
            if "focused" in self.states(cell):
                return cell
        return None

    def menu_items(self):
        """The items of the open menu, with their actions; None when no menu is open."""
        item = self.focus
        try:
            if item is None or item.getRoleName() != "menu item" or "showing" not in self.states(item):
                return None
            menu = item.parent
            return [(entry.name, self.actions(entry)) for entry in self.children(menu, "menu item")]
        except Exception:
            return None


def start(sandbox, desktop, pyatspi, extra=None, title=TITLE):
    process = sandbox.start(desktop, extra)
    reader = Reader(pyatspi, process.pid)
    try:
        wait_for(lambda: reader.find("frame", title), 60, "the main window in the accessibility tree")
    except Failed:
        print(end(process))
        raise
    return process, reader


def catalogue_for(sandbox, server):
    paths = {name: sandbox.bundle(name, installed) for name, installed, *_ in ROWS}
    sandbox.catalogue([
        dict(name="Lumora Photo", path=paths["Lumora Photo"], new="4.2.0", min="4.0.0", os_min="10.9",
             free=True, url=server.url("/lumora/LumoraPhoto-4.2.0.pkg"), notes=NOTES.format("lumora-photo")),
        dict(name="Lumora Scanning", path=paths["Lumora Scanning"], new="2.3.1", min="2.0.0", free=True,
             url=server.url("/lumora/LumoraScanning-2.3.1.pkg"), notes=NOTES.format("lumora-scanning")),
        dict(name="Merrow Notes", path=paths["Merrow Notes"], new="2.0.0", min="1.0.0", free=False,
             url="https://www.example.invalid/merrow-notes/buy"),
        dict(name="Text Tool", path=paths["Text Tool"], new="3.1.0", min="3.0.0", os_min="99", free=True,
             url=server.url("/texttool/TextTool-3.1.0.pkg"), notes=NOTES.format("text-tool")),
    ])


def check_names(reader):
    print("-- names and roles", flush=True)
    frame = reader.find("frame", TITLE)
    check(frame is not None, f"the main window is a frame named by its title {TITLE!r}")
    check(reader.find("label", "Available app updates:") is not None, "the title label reads its text")
    check(reader.find("label", "12.0.0") is not None, "the version label reads the version")
    button = reader.find("push button", "Update")
    check(button is not None and "Press" in reader.actions(button), "the button is 'Update' and can be pressed")
    check(reader.find("image", "Orvala logo") is not None, "the logo is a picture named 'Orvala logo'")
    tree = reader.find("tree", "Available app updates")
    check(tree is not None, "the list is named by its heading 'Available app updates'")
    headers = [h.name for h in reader.children(tree, "table column header")] if tree else []
    check(headers == ["Name", "Installed version", "Available version", "Status"], f"column headings {headers}")
    heard = sorted({n.name for n in reader.walk() if n.name in INTERNAL_NAMES})
    check(not heard, f"no internal name is heard (heard: {heard})")


def check_rows(reader):
    print("-- rows", flush=True)
    tree = reader.find("tree", "Available app updates")
    cells = reader.children(tree, "table cell")
    check(len(cells) == 4 * len(ROWS), f"{len(ROWS)} rows of 4 cells ({len(cells)} cells)")
    for index, row in enumerate(ROWS):
        first, status = cells[4 * index], cells[4 * index + 3]
        check(first.name == reading(row), f"row {index} reads {first.name!r}")
        check(status.description == row[4], f"row {index} says its icons in words: {status.description!r}")
        # The row is read once, from its first cell: the others show their texts without saying
        # them again.
        others = [cells[4 * index + column].name for column in (1, 2, 3)]
        check(others == ["", "", ""], f"row {index} is not read twice: {others}")


def check_keyboard(reader, desktop, sandbox, server):
    print("-- keyboard only", flush=True)
    desktop.focus(TITLE)
    tree = reader.find("tree", "Available app updates")
    wait_for(lambda: "focused" in reader.states(tree), 10, "the list to have the keyboard first")
    focused = lambda: reader.focused_cell().name  # noqa: E731
    check(focused() == reading(ROWS[0]), f"the list starts on the first row: {focused()!r}")

    desktop.key("Down")
    check(wait_for(lambda: focused() == reading(ROWS[1]), 5, "Down to move the selection"),
          "Down moves to the next row, which is read in full")
    button = reader.find("push button", "Update")
    check("enabled" not in reader.states(button), "Update is disabled on an up-to-date row")

    desktop.key("Menu")
    items = wait_for(reader.menu_items, 5, "the row's menu from the menu key")
    check([name for name, _ in items] == ["Release Notes"], f"the menu key opens the row's menu {items}")
    check(all(actions for _, actions in items), "its items can be pressed by an assistive technology")
    desktop.key("Return")
    wanted = [NOTES.format("lumora-scanning")]
    check(wait_for(lambda: wanted in sandbox.calls("xdg-open"), 5, "the release notes"),
          "Return on 'Release Notes' opens the row's release notes")

    desktop.key("Up")
    wait_for(lambda: focused() == reading(ROWS[0]), 5, "Up to move back")
    desktop.key("shift+F10")
    items = wait_for(reader.menu_items, 5, "the row's menu from Shift+F10")
    check([name for name, _ in items] == ["Update", "Release Notes", "Skip This Version", "Remind Me Tomorrow"],
          f"Shift+F10 opens the row's menu {items}")
    desktop.key("Escape")
    wait_for(lambda: reader.menu_items() is None, 5, "Escape to close the menu")

    # A right click offers what the row's icons offer: this row has no icon but still its update
    # (as a double click) and its notes.
    cell = reader.children(tree, "table cell")[4 * 3]
    x, y, width, height = reader.extents(cell)
    desktop.right_click(x + width // 2, y + height // 2)
    items = wait_for(reader.menu_items, 5, "the row's menu from a right click")
    check([name for name, _ in items] == ["Update", "Release Notes"], f"a right click opens the row's menu {items}")
    desktop.key("Escape")
    wait_for(lambda: reader.menu_items() is None, 5, "Escape to close the menu")
    desktop.move_mouse_away()

    # "Not this version", by keyboard: kept for the user, and the row says so where it is read.
    desktop.key("Up")
    wait_for(lambda: focused() == reading(ROWS[2]), 5, "Up to the row to buy")
    desktop.key("shift+F10")
    items = wait_for(reader.menu_items, 5, "the row's menu")
    check([name for name, _ in items] == ["Update", "Skip This Version", "Remind Me Tomorrow"],
          f"an update on offer can be skipped or put off {items}")
    desktop.key("Down")
    desktop.key("Return")
    skipped = ROWS[2][:3] + (ROWS[2][3] + " (skipped)",) + ROWS[2][4:]
    check(wait_for(lambda: focused() == reading(skipped), 5, "the skipped mark"),
          f"the skipped row is read with its mark: {focused()!r}")
    kept = [os.path.join(top, name) for top, _, names in os.walk(desktop.env["HOME"]) for name in names
            if name == "choices.json"]
    check(len(kept) == 1 and json.load(open(kept[0], encoding="utf-8")).get("skipped") == {"Mer": "2.0.0"},
          f"the skip is kept in the user's state {kept}")
    desktop.key("Home")
    wait_for(lambda: focused() == reading(ROWS[0]), 5, "Home to go to the first row")

    desktop.key("Tab")
    check(wait_for(lambda: "focused" in reader.states(reader.find("push button", "Update")), 5, "Tab"),
          "Tab moves from the list to Update")
    desktop.key("shift+Tab")
    wait_for(lambda: "focused" in reader.states(tree), 5, "Shift+Tab back to the list")

    print("-- an update by keyboard: start, cancel, start again, OK", flush=True)
    desktop.key("Return")
    dialog = wait_for(lambda: reader.find("dialog"), 10, "the progress window")
    check(dialog.name == "Updating Lumora Photo", f"the progress window is named by its title: {dialog.name!r}")
    check(reader.find("label", "Downloading Lumora Photo 4.2.0", inside=dialog) is not None,
          "it says what it does")
    bar = wait_for(lambda: reader.find("progress bar", inside=dialog), 5, "the progress bar")
    value = bar.queryValue()
    wait_for(lambda: value.currentValue > 0, 15, "progress")
    check(value.minimumValue == 0 and value.maximumValue == PackageServer.size and
          0 < value.currentValue < value.maximumValue,
          f"the bar exposes its value {value.currentValue} of {value.minimumValue}..{value.maximumValue}")
    check(bar.name == "Downloaded" and re.fullmatch(r"\d+ of 3 MB", bar.description),
          f"the bar says what it measures: {bar.name!r}, {bar.description!r}")
    cancel = reader.find("push button", "Cancel", inside=dialog)
    check(cancel is not None and "Press" in reader.actions(cancel), "the progress window's button is 'Cancel'")
    desktop.focus("Updating Lumora Photo")
    desktop.key("Escape")
    wait_for(lambda: reader.find("dialog") is None, 10, "Escape to cancel the download")
    check(not any(name.endswith(".pkg") for _, _, names in os.walk(sandbox.tmp) for name in names),
          "Escape cancelled the download and the partial package is gone")

    desktop.focus(TITLE)
    wait_for(lambda: focused() == reading(ROWS[0]), 5, "the first row still selected")
    desktop.key("Return")
    dialog = wait_for(lambda: reader.find("dialog"), 10, "the progress window again")
    wait_for(lambda: reader.find("label", "Download complete", inside=reader.find("dialog")), 60,
             "the download and hand-off")
    ok = reader.find("push button", "OK", inside=reader.find("dialog"))
    check(ok is not None and "is default" in reader.states(ok) and "focused" in reader.states(ok),
          "the outcome is shown; OK is the default and has the keyboard")
    check(any(call and call[0].endswith("LumoraPhoto-4.2.0.pkg") for call in sandbox.calls("xdg-open")),
          "the package went to the installer")
    desktop.focus("Updating Lumora Photo")
    desktop.key("Return")
    wait_for(lambda: reader.find("dialog") is None, 10, "Return to press OK")
    check(len(server.requests) == 2, f"two downloads were asked for ({len(server.requests)})")
    check(wait_for(lambda: focused() == reading(ROWS[0]), 10, "the refreshed list"),
          "Return pressed OK; the list was refreshed with the same row selected")


def check_german(sandbox, desktop, pyatspi, server):
    print("-- in German", flush=True)
    catalogue_for(sandbox, server)
    process, reader = start(sandbox, desktop, pyatspi, {"LANG": "de_DE.UTF-8", "LANGUAGE": "de"})
    try:
        check(reader.find("push button", "Aktualisieren") is not None, "the button is 'Aktualisieren'")
        tree = reader.find("tree", "Verfügbare App-Updates")
        check(tree is not None, "the list is named by its German heading")
        cells = reader.children(tree, "table cell") if tree else []
        check(len(cells) > 3 and cells[0].name ==
              "Lumora Photo, Installierte Version 4.1.0, Verfügbare Version 4.2.0, Update verfügbar, "
              "Eingabetaste startet das Update"
              and cells[3].description == "Update verfügbar; Versionshinweise verfügbar",
              f"the first row reads in German: {cells[0].name if cells else None!r}")
        desktop.focus(TITLE)
        wait_for(lambda: "focused" in reader.states(tree), 10, "the list to have the keyboard")
        desktop.key("shift+F10")
        items = wait_for(reader.menu_items, 5, "the row's menu")
        check([name for name, _ in items] == ["Aktualisieren", "Versionshinweise", "Diese Version überspringen",
                                              "Morgen erinnern"], f"the row's menu in German {items}")
        desktop.key("Escape")
    finally:
        reader.close()
        end(process)


def check_message(sandbox, desktop, pyatspi, server, key):
    print(f"-- a message dismissed with {key}", flush=True)
    scanning = sandbox.bundle("Lumora Scanning", "2.3.1")
    sandbox.catalogue([dict(name="Lumora Scanning", path=scanning, new="2.3.1", min="2.0.0", free=True,
                            url=server.url("/lumora/LumoraScanning-2.3.1.pkg"))])
    process = sandbox.start(desktop)
    reader = Reader(pyatspi, process.pid)
    message = "You have no apps installed that can be updated."
    try:
        box = wait_for(lambda: reader.find("alert") or reader.find("dialog"), 60, "the message")
        check(box.name == message, f"the message dialog is announced by its message: {box.name!r}")
        ok = reader.find("push button", "OK", inside=box)
        check(ok is not None and "Press" in reader.actions(ok), "its one button is 'OK'")
        check(reader.find("label", message, inside=box) is not None, "its message reads as a label")
        desktop.key(key)
        check(wait_for(lambda: (reader.find("alert") or reader.find("dialog")) is None, 10, key),
              f"{key} dismisses the message")
    finally:
        reader.close()
        end(process)


def measure(picture, reader, scale, label):
    """The contrast of the title, the list's headings and cells, and the Update button."""
    print(f"-- contrast, {label}", flush=True)
    tree = reader.find("tree")
    boxes = [("title", reader.find("label", "Available app updates:"))]
    boxes += [("heading " + h.name, h) for h in reader.children(tree, "table column header")]
    cells = reader.children(tree, "table cell")
    for index, row in enumerate(ROWS):
        boxes += [(f"row {index} name", cells[4 * index]), (f"row {index} status", cells[4 * index + 3])]
    boxes.append(("button Update", reader.find("push button", "Update")))
    for what, node in boxes:
        x, y, width, height = (v * scale for v in reader.extents(node))
        if what.endswith("status"):
            width -= 56 * scale  # the status text, not the icons at the cell's right end
        inset = 3 * scale
        ratio, background, text = contrast.text_contrast(
            picture, (x + inset, y + inset, width - 2 * inset, height - 2 * inset))
        check(ratio >= 4.5, f"{label}: {what} {ratio:.2f}:1 ({contrast.hex_colour(text)} on "
                            f"{contrast.hex_colour(background)})")


def check_appearance(sandbox, desktop, pyatspi, folder, label, extra, scale):
    process, reader = start(sandbox, desktop, pyatspi, extra)
    try:
        frame = reader.find("frame", TITLE)
        desktop.focus(TITLE)
        wait_for(lambda: "focused" in reader.states(reader.find("tree")), 10, "the list to have the keyboard")
        x, y, width, height = desktop.window_geometry(TITLE)
        picture = os.path.join(folder, f"main-{label}.png")
        settled_screenshot(desktop, picture, (x, y, width, height))
        # The design size below the menu bar ("Kestrin"), which stands above the controls.
        bar = reader.find("menu bar")
        bar_height = reader.extents(bar)[3] if bar is not None else 0
        check(bar is not None and bar_height > 0 and (width, height) == (816 * scale, (273 + bar_height) * scale),
              f"{label}: the window is {width}x{height} pixels for 816x273 points below a menu bar of "
              f"{bar_height} points at {scale * 100} %")
        factor = width / reader.extents(frame)[2]
        # Unclipped: every control lies wholly inside the window.
        for _ in shown_inside(reader, frame, "table cell", f"{label}:"):
            pass
        measure(picture, reader, factor, label)
        crop(picture, (x, y, width, height))
        desktop.key("Tab")
        wait_for(lambda: "focused" in reader.states(reader.find("push button", "Update")), 10,
                 "the Update button to have the keyboard")
        settled_screenshot(desktop, os.path.join(folder, f"main-{label}-button-focus.png"), (x, y, width, height))
        crop(os.path.join(folder, f"main-{label}-button-focus.png"), (x, y, width, height))
        check_settings_appearance(reader, desktop, folder, label, scale)
    finally:
        reader.close()
        end(process)


def labelled_by(reader, node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == reader.at.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def settings_controls(reader, dialog):
    """The Settings window's controls a person can see: (role, name, label, node), in the order of
    the window's children."""
    return [(node.getRoleName(), node.name, (labelled_by(reader, node) or [None])[0], node)
            for node in reader.walk(dialog)
            if node.getRoleName() in ("check box", "combo box", "push button") and
            "showing" in reader.states(node)]


def open_settings(reader, desktop):
    """Ctrl+comma in the main window; the Settings window gets the keyboard as a window manager
    gives it to a window that comes up."""
    desktop.focus(TITLE)
    wait_for(lambda: "active" in reader.states(reader.find("frame", TITLE)), 10, "the main window to be active")
    desktop.key("ctrl+comma")
    dialog = wait_for(lambda: reader.find("dialog", SETTINGS), 10, "the Settings window from Ctrl+comma")
    desktop.focus(SETTINGS)
    return dialog


def check_settings_keyboard(sandbox, desktop, pyatspi, root):
    print("-- the Settings window by keyboard", flush=True)
    # A settings folder of its own: the runs after this one keep the defaults.
    config = os.path.join(root, "settings-config")
    process, reader = start(sandbox, desktop, pyatspi, {"XDG_CONFIG_HOME": config})
    try:
        dialog = open_settings(reader, desktop)
        controls = settings_controls(reader, dialog)
        found = [(role, name, label) for role, name, label, _ in controls]
        check(sorted(found, key=str) == sorted(SETTINGS_CONTROLS, key=str),
              f"each control is heard by its visible text, or its value and its label: {found}")
        check(all("enabled" in reader.states(node) for *_, node in controls), "every control is enabled")
        check(not reader.find("label", ADMINISTRATOR), f"nothing says {ADMINISTRATOR!r} where nothing is set so")
        heard = sorted({n.name for n in reader.walk(dialog) if n.name in INTERNAL_NAMES})
        check(not heard, f"no internal name is heard (heard: {heard})")

        named = lambda: (reader.focus.getRoleName(), reader.focus.name) if reader.focus else None  # noqa: E731
        check(wait_for(lambda: named() == SETTINGS_CONTROLS[0][:2], 10, "the check box to have the keyboard"),
              "the window opens on its first control")
        # Tab through, around to the first again: each control once, in the order they are shown.
        order = [SETTINGS_CONTROLS[i][:2] for i in (1, 2, 3, 4, 0)]
        reached = []
        for wanted in order:
            desktop.key("Tab")
            try:
                wait_for(lambda: named() == wanted, 5, f"Tab to {wanted}")
            except Failed:
                pass
            reached.append(named())
        check(reached == order, f"Tab reaches every control in order: {reached}")

        # The channel chosen with the arrow keys, and Return for OK, the default button.
        desktop.key("shift+Tab", "shift+Tab", "shift+Tab")
        check(wait_for(lambda: named() == ("combo box", "Release"), 5, "Shift+Tab back to the channel"),
              "Shift+Tab goes back to the channel")
        desktop.key("Down")
        check(wait_for(lambda: named() == ("combo box", "Beta"), 5, "Down to choose Beta"),
              "Down chooses Beta, which the combo box then reads")
        desktop.key("Return")
        check(wait_for(lambda: reader.find("dialog", SETTINGS) is None, 10, "Return to press OK"),
              "Return presses OK and closes the window")
        kept = os.path.join(config, "Orvala Software", "Kestrin.conf")
        written = open(kept, encoding="utf-8").read() if os.path.exists(kept) else ""
        check(re.search(r"(?m)^Channel=beta$", written) is not None and
              re.search(r"(?m)^CheckIntervalHours=24$", written) is not None,
              f"the choice is written to the user's settings {kept}: {written!r}")

        # The window again shows what is now in force.
        dialog = open_settings(reader, desktop)
        found = [(role, name) for role, name, *_ in settings_controls(reader, dialog)]
        check(("combo box", "Beta") in found, f"opened again, the window shows the channel chosen: {found}")
        desktop.key("Escape")
        wait_for(lambda: reader.find("dialog", SETTINGS) is None, 10, "Escape to close the window")
    finally:
        reader.close()
        end(process)


def check_settings_administrator(sandbox, desktop, pyatspi, root, folder):
    print("-- the Settings window with a value the administrator sets", flush=True)
    system = os.path.join(root, "xdg-system")
    os.makedirs(os.path.join(system, "Orvala Software"))
    with open(os.path.join(system, "Orvala Software", "Kestrin.conf"), "w", encoding="utf-8") as f:
        f.write("[General]\nChannel=beta\n")
    process, reader = start(sandbox, desktop, pyatspi, {"XDG_CONFIG_DIRS": system})
    try:
        dialog = open_settings(reader, desktop)
        controls = {(role, label): node for role, _, label, node in settings_controls(reader, dialog)}
        channel = controls.get(("combo box", "Channel:"))
        check(channel is not None and channel.name == "Beta", "the channel shows the administrator's value")
        if channel is not None:
            check(not {"enabled", "sensitive"} & reader.states(channel),
                  f"and is disabled: {sorted(reader.states(channel))}")
            check(channel.description == ADMINISTRATOR, f"it says why when read: {channel.description!r}")
        said = [n for n in reader.walk(dialog) if n.getRoleName() == "label" and n.name == ADMINISTRATOR
                and "showing" in reader.states(n)]
        check(len(said) == 1, f"one {ADMINISTRATOR!r} shows beside it ({len(said)})")
        interval = controls.get(("combo box", "How often:"))
        check(interval is not None and "enabled" in reader.states(interval), "what the user decides stays enabled")
        box = desktop.window_geometry(SETTINGS)
        picture = os.path.join(folder, "settings-administrator-100.png")
        settled_screenshot(desktop, picture, box)
        crop(picture, box)
        # Tab passes the administrator's value over.
        desktop.key("Tab", "Tab")
        check(wait_for(lambda: reader.focus is not None and reader.focus.name == "Cancel", 5, "Tab past the channel"),
              "Tab goes from How often to Cancel, past the administrator's value")
        desktop.key("Escape")
    finally:
        reader.close()
        end(process)


def shown_inside(reader, window, unchecked_role, label):
    """Each control `window` shows, other than its `unchecked_role` ones, checked to lie wholly
    inside it (unclipped), with its extents."""
    fx, fy, fw, fh = reader.extents(window)
    for node in reader.walk(window):
        if node is window or "showing" not in reader.states(node) or node.getRoleName() == unchecked_role:
            continue
        nx, ny, nw, nh = reader.extents(node)
        check(fx <= nx and fy <= ny and nx + nw <= fx + fw and ny + nh <= fy + fh,
              f"{label} {node.getRoleName()} {node.name!r} lies inside the window")
        yield node, (nx, ny, nw, nh)


def check_settings_appearance(reader, desktop, folder, label, scale):
    """The Settings window over the main window: its controls inside it, its texts' contrast, and
    a screenshot kept for a person to look at."""
    dialog = open_settings(reader, desktop)
    box = desktop.window_geometry(SETTINGS)
    picture = os.path.join(folder, f"settings-{label}.png")
    settled_screenshot(desktop, picture, box)
    factor = box[2] / reader.extents(dialog)[2]
    for node, (nx, ny, nw, nh) in shown_inside(reader, dialog, "list item", f"{label}: Settings,"):
        if node.getRoleName() in ("label", "check box", "push button"):
            x, y, width, height = (v * factor for v in (nx, ny, nw, nh))
            inset = 3 * scale
            ratio, background, text = contrast.text_contrast(
                picture, (x + inset, y + inset, width - 2 * inset, height - 2 * inset))
            check(ratio >= 4.5, f"{label}: Settings, {node.getRoleName()} {node.name!r} {ratio:.2f}:1 "
                                f"({contrast.hex_colour(text)} on {contrast.hex_colour(background)})")
    crop(picture, box)
    # An unchecked box, the keyboard elsewhere (no focus ring around it): its edge must stand out
    # from the window at 3:1, as any part of a control a person must see.
    desktop.key("space", "Tab")
    wait_for(lambda: reader.focus is not None and reader.focus.getRoleName() == "combo box", 5, "Tab to How often")
    check_box = reader.find("check box", inside=dialog)
    wait_for(lambda: "checked" not in reader.states(check_box), 5, "Space to clear the check box")
    picture = os.path.join(folder, f"settings-{label}-unchecked.png")
    settled_screenshot(desktop, picture, box)
    x, y, _, height = (v * factor for v in reader.extents(check_box))
    ratio, background, edge = contrast.text_contrast(picture, (x, y, height, height))
    check(ratio >= 3, f"{label}: Settings, the unchecked box's edge {ratio:.2f}:1 ({contrast.hex_colour(edge)} on "
                      f"{contrast.hex_colour(background)})")
    crop(picture, box)
    desktop.key("Escape")
    wait_for(lambda: reader.find("dialog", SETTINGS) is None, 10, "Escape to close the Settings window")


# The window in three languages of other scripts and directions: each at 100 % and 200 %.
LANGUAGES = [  # label, LANGUAGE, LANG, the Update button's caption, mirrored
    ("french", "fr", "fr_FR.UTF-8", "Mettre à jour", False),
    ("japanese", "ja", "ja_JP.UTF-8", "アップデート", False),
    ("arabic", "ar", "ar_SA.UTF-8", "تحديث", True),
]


def check_language(sandbox, desktop, pyatspi, folder, language, scale):
    label, languages, locale, update, mirrored = language
    label = f"{label}-{scale * 100}"
    print(f"-- {label}", flush=True)
    extra = {"LANGUAGE": languages, "LANG": locale}
    if scale != 1:
        extra["QT_SCALE_FACTOR"] = str(scale)
    process, reader = start(sandbox, desktop, pyatspi, extra)
    try:
        frame = reader.find("frame", TITLE)
        x, y, width, height = desktop.window_geometry(TITLE)
        picture = os.path.join(folder, f"main-{label}.png")
        settled_screenshot(desktop, picture, (x, y, width, height))
        crop(picture, (x, y, width, height))
        # As designed below the menu bar, or wider where the language's texts need it.
        bar = reader.find("menu bar")
        bar_height = reader.extents(bar)[3] if bar is not None else 0
        check(width >= 816 * scale and height == (273 + bar_height) * scale,
              f"{label}: the window is {width}x{height} pixels for at least 816x273 points below a menu bar of "
              f"{bar_height} points")
        for _ in shown_inside(reader, frame, "table cell", f"{label}:"):
            pass
        button = reader.find("push button", update)
        check(button is not None, f"{label}: the button reads {update!r}")
        if button is None:
            return
        # Where the button is, from the accessibility tree; the list's mirrored columns and icons
        # are checked by the widget tests (Qt's tree reports header cells unmirrored) and are seen
        # in the screenshot.
        bx, _, bw, _ = reader.extents(button)
        fx, _, fw, _ = reader.extents(frame)
        if mirrored:
            check(bx + bw / 2 < fx + fw / 2, f"{label}: the button sits at the left, as the mirror image has it")
        else:
            check(bx + bw / 2 > fx + fw / 2, f"{label}: the button sits at the right")
    finally:
        reader.close()
        end(process)


def settled_screenshot(desktop, picture, box, seconds=15):
    """A screenshot of the screen in `picture`, once the window in `box` has painted: two frames in
    a row alike there, and not of one colour (a window not yet drawn is)."""
    deadline = time.time() + seconds
    previous = None
    while True:
        desktop.screenshot(picture)
        frame = contrast.raw_pixels(picture, box)
        if frame == previous and frame != frame[:3] * (len(frame) // 3):
            return
        if time.time() > deadline:
            raise Failed(f"gave up waiting: the window painted and still in {picture}")
        previous = frame


def crop(picture, box):
    """Keeps the window's part of a screenshot of the whole screen."""
    x, y, width, height = box
    subprocess.run(["convert", picture, "-crop", f"{width}x{height}+{x}+{y}", "+repage", picture], check=True)


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 64
    program, standins, report, folder = argv[1:]
    os.makedirs(folder, exist_ok=True)
    root = temporary_root()
    desktop = None
    server = PackageServer()
    try:
        try:
            desktop = Desktop(root)
        except DesktopError as error:
            print(f"FAIL: the desktop for the accessibility test could not start: {error}")
            return 1
        os.environ.update(desktop.env)  # pyatspi reads this desktop's buses
        try:
            import pyatspi
        except ImportError as error:
            print(f"FAIL: no AT-SPI client for python3 (Debian python3-pyatspi): {error}")
            return 1

        sandbox = Sandbox(os.path.join(root, "run"), program, standins, report)
        catalogue_for(sandbox, server)
        process, reader = start(sandbox, desktop, pyatspi)
        try:
            check_names(reader)
            check_rows(reader)
            check_keyboard(reader, desktop, sandbox, server)
        finally:
            reader.close()
            end(process)
        check_settings_keyboard(sandbox, desktop, pyatspi, root)
        check_settings_administrator(sandbox, desktop, pyatspi, root, folder)
        check_appearance(sandbox, desktop, pyatspi, folder, "light-100", {}, 1)
        check_appearance(sandbox, desktop, pyatspi, folder, "light-200", {"QT_SCALE_FACTOR": "2"}, 2)
        config = os.path.join(root, "dark-home", ".config")
        os.makedirs(config)
        with open(os.path.join(config, "kdeglobals"), "w") as f:
            f.write(KDE_DARK)
        dark = {"HOME": os.path.dirname(config), "XDG_CONFIG_HOME": config, "XDG_CURRENT_DESKTOP": "KDE",
                "KDE_SESSION_VERSION": "5", "KDE_FULL_SESSION": "true"}
        check_appearance(sandbox, desktop, pyatspi, folder, "dark-100", dark, 1)
        check_german(sandbox, desktop, pyatspi, server)
        for language in LANGUAGES:
            for scale in (1, 2):
                check_language(sandbox, desktop, pyatspi, folder, language, scale)
        check_message(sandbox, desktop, pyatspi, server, "Return")
        check_message(sandbox, desktop, pyatspi, server, "Escape")
    except Failed as error:
        failures.append(str(error))
        print("FAIL  " + str(error))
    finally:
        server.close()
        if desktop:
            desktop.close()
        shutil.rmtree(root, ignore_errors=True)
    return summary(failures, folder)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
