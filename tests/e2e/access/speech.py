"""A real screen reader for the speech test: Orca, with its own settings in a private home, talking
to a private speech-dispatcher whose one output module writes every utterance to a file instead of
a sound card.

speech-dispatcher's `generic` module runs a command of ours per utterance; that command appends the
utterance (and the language it was asked to speak in) as one record. What lands in the file is
what Orca sent to be spoken, after speech-dispatcher's own handling, in order."""

import json
import os
import shutil
import subprocess
import time

from desktop import DesktopError

# A record is the language, a unit separator, the text and a record separator: no text Orca speaks
# holds those two control characters, and a text may hold a line break.
UNIT, RECORD = "\x1f", "\x1e"

# The server: one module, no sound card (ALSA's null device), no symbol files (what Orca sends is
# what is written, without punctuation spelled out a second time). It runs in the C locale, which
# every machine has; the session's language is its default language.
SPEECHD_CONF = """LogLevel 3
LogDir "{logs}"
AudioOutputMethod "alsa"
AudioALSADevice "null"
DefaultVolume 100
DefaultLanguage "{language}"
AddModule "record" "sd_generic" "record.conf"
DefaultModule record
"""

# One message is one utterance: no splitting at punctuation or after a length. The command appends
# it with the shell's own printf, in a moment however busy the machine: a key press makes Orca stop
# the speech in progress, and an utterance still being recorded then would be lost. (The module
# quotes the texts for the shell.)
MODULE_CONF = """Debug 0
GenericExecuteSynth "printf \\'%s\\\\037%s\\\\036\\' \\'$LANGUAGE\\' \\'$DATA\\' >> \\'{spoken}\\'"
GenericStripPunctChars ""
GenericDelimiters ""
GenericMaxChunkLength 100000
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-US" "en-US" "utf-8"
GenericLanguage "de" "de" "utf-8"
GenericLanguage "de-DE" "de-DE" "utf-8"
GenericLanguage "fr" "fr" "utf-8"
GenericLanguage "fr-FR" "fr-FR" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "de" "MALE1" "de"
AddVoice "fr" "MALE1" "fr"
"""

# Orca as a person who uses it every day might have it, minus what is no concern of the program's:
# the keys' own names (key echo), braille and sounds. Everything the program makes Orca say stays.
ORCA_SETTINGS = {
    "firstStart": False,
    "enableSpeech": True,
    "speechServerFactory": "orca.speechdispatcherfactory",
    "enableKeyEcho": False,
    "enableBraille": False,
    "enableBrailleMonitor": False,
    "enableSound": False,
    "enableTutorialMessages": False,
}


class Speech:
    """speech-dispatcher on a socket of its own, recording to `spoken`, speaking `language` unless
    told otherwise, as a desktop in that language has it."""

    def __init__(self, desktop, root, language):
        for tool in ("speech-dispatcher", "/usr/lib/speech-dispatcher-modules/sd_generic"):
            if not shutil.which(tool):
                raise DesktopError(f"{tool} is not installed (Debian package speech-dispatcher)")
        self.root = root
        self.spoken = os.path.join(root, "spoken")
        config = os.path.join(root, "config")
        os.makedirs(os.path.join(config, "modules"))
        self.logs = os.path.join(root, "logs")
        os.makedirs(self.logs)
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF.format(logs=self.logs, language=language))
        with open(os.path.join(config, "modules", "record.conf"), "w") as f:
            f.write(MODULE_CONF.format(spoken=self.spoken))
        socket = os.path.join(root, "speechd.sock")
        self.address = "unix_socket:" + socket
        self.process = desktop._spawn(
            ["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
             "--communication-method", "unix_socket", "--socket-path", socket, "--log-dir", self.logs],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while not os.path.exists(socket):
            if self.process.poll() is not None or time.time() > deadline:
                raise DesktopError("speech-dispatcher did not start: " + self.log_tail())
            time.sleep(0.1)
        desktop.env["SPEECHD_ADDRESS"] = self.address

    def log_tail(self):
        path = os.path.join(self.logs, "speech-dispatcher.log")
        if not os.path.exists(path):
            return "(no log)"
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-10:])

    def utterances(self):
        """Everything spoken so far: (language, text) in order."""
        if not os.path.exists(self.spoken):
            return []
        with open(self.spoken, encoding="utf-8") as f:
            records = f.read().split(RECORD)
        # The last piece is empty, or a record still being written.
        return [tuple(record.split(UNIT, 1)) for record in records[:-1]]


class OrcaError(Exception):
    """Orca cannot start on this machine."""


class Orca:
    """Orca on the desktop's buses, with its settings in a home of its own, speaking through
    `speech`. Ready once it has said that it is on."""

    # A busy machine takes its time: Orca that has not spoken within this is taken not to start.
    def __init__(self, desktop, root, language, language_env, speech, seconds=120):
        if not shutil.which("orca"):
            raise OrcaError("orca is not installed (Debian package orca)")
        self.home = os.path.join(root, "home")
        prefs = os.path.join(self.home, ".local", "share", "orca")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            # The voice speaks the session's language, as Orca's setup leaves it.
            voice = {"established": False, "family": {"lang": language, "dialect": ""}}
            json.dump({"general": ORCA_SETTINGS,
                       "profiles": {"default": {"profile": ["Default", "default"], "voices": {"default": voice},
                                                "pronunciations": {}, "keybindings": {}}},
                       "pronunciations": {}, "keybindings": {}}, f, indent=1)
        env = dict(desktop.env)
        env.update({"HOME": self.home, "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
                    "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
                    "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
                    "GSETTINGS_BACKEND": "memory", "NO_AT_BRIDGE": "1"})
        env.update(language_env)
        # Orca's own account of what it did and why, when asked for: it slows Orca down.
        argv = ["orca", "--replace"]
        if os.environ.get("KESTRIN_ORCA_DEBUG"):
            argv += ["--debug-file", os.path.join(root, "orca-debug.out")]
        log = os.path.join(root, "orca.out")
        with open(log, "w") as output:
            self.process = desktop._spawn(argv, env=env, stdout=output, stderr=subprocess.STDOUT)
        deadline = time.time() + seconds
        while not speech.utterances():
            if self.process.poll() is not None or time.time() > deadline:
                with open(log, errors="replace") as f:
                    said = f.read().strip()[-2000:]
                state = f"exited with {self.process.returncode}" if self.process.poll() is not None \
                    else f"said nothing within {seconds} s"
                raise OrcaError(f"Orca {state}: {said or '(no output)'}")
            time.sleep(0.2)
