#!/usr/bin/python3
"""What a person using a screen reader hears, through the real program and a real screen reader.

The program runs under its own Xvfb, session bus and AT-SPI bus, as in the accessibility test;
Orca reads it, with its settings in a home of its own, and speaks through speech-dispatcher, whose
one output module writes every utterance to a file. The person drives the program by keyboard only
(xdotool). Each step below is a key and what Orca must say after it, in order, nothing more: the
list gaining the focus, the row menu, an update started from the row and from the menu's item, the
progress read, a download cancelled, a download that completes, Return on the outcome's button,
in German a download that fails, and in French one that completes; and a scheduled run's notification,
shown by Debian's notification-daemon. Orca's own periodic reading of the progress bar
("42 percent.") comes whenever it likes and is left out of the comparison.

It also takes screenshots of the progress window with its title, at 100 % and 200 % and in German,
under a window manager that draws the title, and keeps them for a person to look at.

    speech_test.py PROGRAM STANDINS PKGUTIL_REPORT SCREENSHOT_FOLDER

Exit status 77 (skipped) when Orca cannot start on this machine; 1 when anything else fails. With
KESTRIN_ORCA_DEBUG set, Orca writes why it said what it said, and the run's files are kept."""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_test import TITLE, catalogue_for  # noqa: E402
from desktop import (Desktop, DesktopError, PackageServer, Pace, Sandbox, end, summary,  # noqa: E402
                     temporary_root)
from speech import Orca, OrcaError, Speech  # noqa: E402

SKIPPED = 77
PIECE = 64 * 1024


class Like:
    """An utterance with a part that changes from run to run (the megabytes received so far)."""

    def __init__(self, pattern):
        self.pattern = re.compile(pattern)

    def __eq__(self, heard):
        return bool(self.pattern.fullmatch(heard))

    def __repr__(self):
        return "~" + self.pattern.pattern


# Orca reads a progress bar on its own every ten seconds while it moves.
PROGRESS_UPDATE = re.compile(r"\d+ (percent|Prozent|pour cent)\.")

ROW_EN = ("Lumora Photo, Installed version 4.1.0, Available version 4.2.0, Update available, "
          "Return starts the update.")
ROW_FR = ("Lumora Photo, Version installée 4.1.0, Version disponible 4.2.0, Mise à jour disponible, "
          "Retour lance la mise à jour.")
ROW_DE = ("Lumora Photo, Installierte Version 4.1.0, Verfügbare Version 4.2.0, Update verfügbar, "
          "Eingabetaste startet das Update.")
BACK_TO_LIST_EN = ["Kestrin: DEBUG frame.", "Available app updates tree", ROW_EN]

# How each package request goes: each stops after its first megabyte, until the step that lets it
# go on (the first is cancelled there); the German one is then cut, and its retry finds the package
# gone; the French one arrives whole.
MEGABYTE = 16 * PIECE
PACE = {1: Pace(hold=MEGABYTE), 2: Pace(hold=MEGABYTE), 3: Pace(hold=MEGABYTE, cut_after=MEGABYTE),
        4: Pace(status=404), 5: Pace(hold=MEGABYTE)}


def arrives(number):
    """A step that is no key: the numberth package request goes on."""
    return lambda: PACE[number].release.set()


# (what, keys or another action, what Orca says)
ENGLISH = [
    ("the list gains the focus with the window: the selected row, once", None, BACK_TO_LIST_EN),
    ("an up-to-date row says what Return does there", ["Down"],
     ["Lumora Scanning, Installed version 2.3.1, Available version 2.3.1, Up-to-date, "
      "Return opens the release notes."]),
    ("so does a row to buy", ["Down"],
     ["Merrow Notes, Installed version 1.8.0, Available version 2.0.0, Update available to buy, "
      "Return opens the shop page."]),
    ("back to the first row", ["Home"], [ROW_EN]),
    ("the row menu opens on its first item", ["shift+F10"], ["Update."]),
    ("Escape closes it: focus is back on the list, which reads the row, and nothing around it", ["Escape"],
     [ROW_EN]),
    ("Return on the row starts the update: the window by its title, what it does, its button",
     ["Return"],
     [Like(r"Updating Lumora Photo dialog Downloading Lumora Photo 4\.2\.0 [01] MB / 3 MB\."),
      "Cancel push button."]),
    ("Tab reaches the bar, read with its meaning", ["Tab"],
     [Like(r"Downloaded \d+ percent\."), Like(r"[01] of 3 MB\.")]),
    ("Shift+Tab goes back to Cancel", ["shift+Tab"], ["Cancel push button."]),
    ("Escape cancels: told where the keyboard returns, and the list is read again", ["Escape"],
     ["Kestrin: DEBUG frame.", "notification Download cancelled.", "Available app updates tree", ROW_EN]),
    ("the row menu again", ["shift+F10"], ["Update."]),
    ("its Update item starts it again: the window comes without the main window announced first",
     ["Return"],
     [Like(r"Updating Lumora Photo dialog Downloading Lumora Photo 4\.2\.0 [01] MB / 3 MB\."),
      "Cancel push button."]),
    ("the package arrives: installing and the outcome are told as they come", arrives(2),
     ["notification Installing.", "notification Download complete."]),
    ("Return on the outcome's button closes the window", ["Return"], BACK_TO_LIST_EN),
]

GERMAN = [
    ("the list gains the focus with the window, in German", None,
     ["Kestrin: DEBUG Rahmen.", "Verfügbare App-Updates Baum", ROW_DE]),
    ("Return starts the update, in German", ["Return"],
     [Like(r"Lumora Photo wird aktualisiert Dialog Wird geladen: Lumora Photo 4\.2\.0 [01] MB / 3 MB\."),
      "Abbrechen Druckknopf."]),
    ("the connection is cut: the retry is told, then the failure of the retry, in German", arrives(3),
     [Like(r"Benachrichtigung Verbindung unterbrochen, neuer Versuch in \d+ s \(Versuch 2 von 5\)\.?"),
      Like(r"Benachrichtigung Fehler \(der Server antwortete mit 404 Not Found\)\.?")]),
    ("Return on the focused Cancel closes the window: told, and the list is read again", ["Return"],
     ["Kestrin: DEBUG Rahmen.", "Benachrichtigung Download abgebrochen.", "Verfügbare App-Updates Baum",
      ROW_DE]),
]

# The list is named by its heading without the colon; the speech reaches the file with plain
# spaces where the texts have no-break ones.
FRENCH = [
    ("the list gains the focus with the window, in French", None,
     ["Kestrin: DEBUG cadre.", "Mises à jour d’apps disponibles arbre", ROW_FR]),
    ("Return starts the update, in French", ["Return"],
     [Like(r"Mise à jour de Lumora Photo boîte de dialogue Téléchargement de Lumora Photo 4\.2\.0 "
           r"[01] Mo / 3 Mo\."),
      "Annuler bouton."]),
    ("the package arrives: installing and the outcome are told as they come, in French", arrives(5),
     ["notification Installation.", "notification Téléchargement terminé."]),
    ("Return on the outcome's button closes the window: the list is read again, in French", ["Return"],
     ["Kestrin: DEBUG cadre.", "Mises à jour d’apps disponibles arbre", ROW_FR]),
]

# Orca reads a notification from the server's window as it comes up (Debian's notification-daemon,
# whose GTK windows AT-SPI sees; dunst draws its own, which no screen reader sees): the texts of its
# labels after one word.
NOTIFICATION_EN = ["Notification Updates are ready for Lumora Photo and Merrow Notes "
                   "Lumora Photo 4.2.0 and Merrow Notes 2.0.0"]

failures = []


def heard_since(speech, mark):
    return [text for _, text in speech.utterances()[mark:] if not PROGRESS_UPDATE.fullmatch(text)]


def listen(speech, mark, expected, seconds=90, quiet=4):
    """What Orca says from `mark` on: waits for as many utterances as expected (a download takes
    its time, a busy machine longer), then until Orca has been quiet for `quiet` seconds, for any
    that should not come. Nothing here hangs on how fast Orca is: the next key, which would cut
    off what Orca is still saying, waits for that quiet."""
    deadline = time.time() + seconds
    while len(heard_since(speech, mark)) < len(expected) and time.time() < deadline:
        time.sleep(0.2)
    settled, count = time.time(), -1
    while time.time() - settled < quiet and time.time() < deadline + quiet:
        now = len(speech.utterances())
        if now != count:
            count, settled = now, time.time()
        time.sleep(0.2)
    return heard_since(speech, mark)


def run(desktop, sandbox, speech, steps, language):
    process = sandbox.start(desktop, language)
    try:
        mark = len(speech.utterances())
        deadline = time.time() + 60
        while not desktop.windows(TITLE):
            if time.time() > deadline or process.poll() is not None:
                raise DesktopError("the main window did not appear:\n" + end(process))
            time.sleep(0.2)
        for what, keys, expected in steps:
            if keys is None:
                desktop.focus(TITLE)
            else:
                mark = len(speech.utterances())
                if callable(keys):
                    keys()
                else:
                    desktop.key(*keys)
            compare(what, keys, expected, listen(speech, mark, expected))
    finally:
        end(process)


def compare(what, keys, expected, heard):
    ok = heard == expected
    shown = f"  [{' '.join(keys)}]" if isinstance(keys, list) else ""
    print(("ok    " if ok else "FAIL  ") + what + shown, flush=True)
    width = max([len(repr(e)) for e in expected] + [8])
    for i in range(max(len(expected), len(heard))):
        wanted = repr(expected[i]) if i < len(expected) else "-"
        got = repr(heard[i]) if i < len(heard) else "-"
        # What was heard, beside what was expected: where it differs, or was a pattern.
        shown = not ok or (i < len(expected) and isinstance(expected[i], Like))
        print(f"        {wanted:<{width}}  {'| ' + got if shown else ''}", flush=True)
    if not ok:
        failures.append(what)


def notification(desktop, sandbox, speech, language, state):
    """A scheduled run with updates to offer: its notification, read as the server shows it."""
    desktop.start_notification_daemon()
    mark = len(speech.utterances())
    process = sandbox.start_with(desktop, ["--scheduled"],
                                 {**language, "XDG_DATA_HOME": state, "XDG_CONFIG_HOME": state})
    try:
        compare("a scheduled run's notification is read: its title, then its body", None, NOTIFICATION_EN,
                listen(speech, mark, NOTIFICATION_EN))
    finally:
        end(process)


def screenshots(root, program, standins, report, server, folder):
    """The progress window under a window manager, which draws its title."""
    desktop = Desktop(os.path.join(root, "screens"), window_manager=True)
    try:
        sandbox = Sandbox(os.path.join(root, "screens", "run"), program, standins, report)
        catalogue_for(sandbox, server)
        held = PACE["screenshots"] = Pace(hold=MEGABYTE)
        server.pace = lambda number: held
        for label, extra, title in [
                ("100", {}, "Updating Lumora Photo"),
                ("200", {"QT_SCALE_FACTOR": "2"}, "Updating Lumora Photo"),
                ("de-100", {"LANGUAGE": "de"}, "Lumora Photo wird aktualisiert")]:
            process = sandbox.start(desktop, extra)
            try:
                deadline = time.time() + 60
                while not desktop.windows(TITLE) and time.time() < deadline:
                    time.sleep(0.2)
                desktop.focus(TITLE)
                desktop.key("Return")
                while not desktop.windows(title) and time.time() < deadline:
                    time.sleep(0.2)
                windows = desktop.windows(title)
                if not windows:
                    failures.append(f"screenshots: no window titled {title!r} at {label} %")
                    continue
                time.sleep(1.5)  # let it paint
                picture = os.path.join(folder, f"progress-{label}.png")
                subprocess.run(["import", "-frame", "-window", str(windows[0]), picture], env=desktop.env,
                               check=True)
                print(f"ok    the progress window titled {title!r} at {label}: {picture}", flush=True)
            finally:
                end(process)
    finally:
        desktop.close()


def main(argv):
    if len(argv) != 5:
        print(__doc__)
        return 64
    program, standins, report, folder = argv[1:]
    os.makedirs(folder, exist_ok=True)
    root = temporary_root()
    server = PackageServer(lambda number: PACE.get(number, Pace()))
    try:
        for language, steps, env in [
                ("en", ENGLISH, {"LANG": "en_US.UTF-8", "LANGUAGE": "en"}),
                # German everywhere through LANGUAGE; the German locale's own data (de_DE.UTF-8)
                # need not be installed on the machine, where LANG=de_DE.UTF-8 would fall back to
                # English in the C libraries that name the roles for Orca.
                ("de", GERMAN, {"LANG": "C.UTF-8", "LANGUAGE": "de"}),
                ("fr", FRENCH, {"LANG": "C.UTF-8", "LANGUAGE": "fr"})]:
            print(f"-- {language}", flush=True)
            desktop = Desktop(os.path.join(root, language), window_manager=True)
            try:
                speech = Speech(desktop, os.path.join(root, language, "speech"), language)
                try:
                    Orca(desktop, os.path.join(root, language, "orca"), language, env, speech)
                except OrcaError as error:
                    print(f"SKIPPED: Orca cannot start on this machine: {error}")
                    return SKIPPED
                sandbox = Sandbox(os.path.join(root, language, "run"), program, standins, report)
                catalogue_for(sandbox, server)
                run(desktop, sandbox, speech, steps, env)
                if language == "en":
                    notification(desktop, sandbox, speech, env, os.path.join(root, language, "state"))
                spoken = {lang for lang, _ in speech.utterances()}
                if not all(lang.startswith(language) for lang in spoken):
                    failures.append(f"speech in {language}: asked for {sorted(spoken)}")
            finally:
                desktop.close()
        screenshots(root, program, standins, report, server, folder)
    except DesktopError as error:
        failures.append(str(error))
        print("FAIL  " + str(error))
    finally:
        for pace in PACE.values():
            pace.release.set()
        server.close()
        if os.environ.get("KESTRIN_ORCA_DEBUG"):
            print(f"Orca's debug output and the run's files are kept in {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    return summary(failures, folder)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
