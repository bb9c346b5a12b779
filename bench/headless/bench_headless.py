#!/usr/bin/env python3
"""kestrin --download against curl, and kestrin --status against cat; started by bench/headless/run.

A download round is one process from its start to its end, for both clients: the program reads its
debug catalogue, evaluates it against one installed bundle, decides the offer, downloads the package
with its digest and length checked, asks the pkgutil stand-in and prints the line; curl -o fetches
the same package from the same nginx. The first client swaps every round. The package (sparse, so
the disk is not what is measured) is removed after each round, so every --download fetches it whole.

A status round is `kestrin --status` (the record the downloads left) against `cat` of the same
file, each a process of its own, alternating.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time
from xml.sax.saxutils import escape

MIB = 1 << 20


def write(path, text, mode=0o644):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, mode)


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(8 * MIB):
            sha.update(chunk)
    return sha.hexdigest()


def spread(values, unit=""):
    return f"{statistics.median(values):.3f}{unit} [{min(values):.3f} - {max(values):.3f}]"


def timed(command, env=None):
    start = time.perf_counter()
    answer = subprocess.run(command, env=env, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if answer.returncode != 0:
        sys.exit(f"{command[0]} failed ({answer.returncode}): {answer.stderr}")
    return elapsed, answer


def main():
    parser = argparse.ArgumentParser()
    for name in ("--program", "--root", "--base", "--bundle", "--served", "--work"):
        parser.add_argument(name, required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--size", type=int, default=512, help="MiB")
    parser.add_argument("--status-rounds", type=int, default=21)
    args = parser.parse_args()

    size = args.size * MIB
    package = os.path.join(args.served, "Lumora.pkg")
    with open(package, "wb") as f:
        f.truncate(size)
    url = args.base + "/Lumora.pkg"

    sandbox = os.path.join(args.work, "sandbox")
    app, standins, home, to = (os.path.join(sandbox, n) for n in ("app", "bin", "home", "packages"))
    for folder in (app, standins, home):
        os.makedirs(folder)
    program = os.path.join(app, "kestrin")
    shutil.copy2(args.program, program)
    bundle = os.path.join(sandbox, "Applications", "Lumora.app")
    os.makedirs(os.path.join(bundle, "Contents", "MacOS"))
    write(os.path.join(bundle, "Contents", "Info.plist"),
          '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
          "<key>CFBundleName</key><string>Lumora</string>"
          "<key>CFBundleShortVersionString</key><string>1.0.0</string></dict></plist>\n")
    write(os.path.join(app, "KestrinDEBUG.xml"),
          '<?xml version="1.0" encoding="UTF-8"?>\n<catalogue><product name="Lumora" language="*">'
          f"<productCode>LUM</productCode><path>{escape(bundle)}</path><newVersion>2.0.0</newVersion>"
          f'<minVersion>1.0.0</minVersion><url isFree="yes">{escape(url)}</url>'
          f"<sha256>{digest(package)}</sha256><length>{size}</length></product></catalogue>\n")
    shutil.copy2(os.path.join(args.root, "tests", "standins", "pkgutil"), standins)
    env = {
        "PATH": standins + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "TMPDIR": sandbox,
        "LANG": "C.UTF-8",
        "KESTRIN_STANDIN_PKGUTIL_REPORT": os.path.join(args.root, "tests", "fixtures", "pkgutil", "notarized-orvala.txt"),
    }
    download = ["unshare", "--mount", "--propagation", "private", "--", "sh", "-c",
                'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"', args.bundle,
                program, "--download", "LUM", "--to", to]
    fetched = os.path.join(to, "Lumora.pkg")
    target = os.path.join(args.work, "curl.pkg")
    curl = ["curl", "-s", "-f", "--cacert", args.bundle, "-o", target, url]

    with open("/proc/loadavg", encoding="utf-8") as f:
        print("load average at the start:", f.read().strip(), flush=True)
    programs, curls, ratios = [], [], []
    for round_number in range(args.rounds):
        order = ("kestrin", "curl") if round_number % 2 == 0 else ("curl", "kestrin")
        result = {}
        for client in order:
            if client == "kestrin":
                result[client], answer = timed(download, env)
                if not answer.stdout.startswith(fetched + "\t2.0.0\t"):
                    sys.exit("unexpected output: " + answer.stdout + answer.stderr)
                os.remove(fetched)
            else:
                result[client], _ = timed(curl)
                os.remove(target)
        programs.append(result["kestrin"])
        curls.append(result["curl"])
        ratios.append(result["curl"] / result["kestrin"])
        print(f"round {round_number + 1}: curl {result['curl']:.3f} s; kestrin --download {result['kestrin']:.3f} s; "
              f"throughput ratio {ratios[-1]:.2f}", flush=True)

    # The record the downloads left; kept for --status.
    timed(download, env)
    record = os.path.join(home, ".local", "share", "Orvala Software", "Kestrin", "last-evaluation.json")
    status_env = dict(env)
    statuses, cats, status_ratios = [], [], []
    for round_number in range(args.status_rounds):
        order = ("status", "cat") if round_number % 2 == 0 else ("cat", "status")
        result = {}
        for client in order:
            command = [program, "--status"] if client == "status" else ["cat", record]
            result[client], _ = timed(command, status_env)
        statuses.append(result["status"] * 1000)
        cats.append(result["cat"] * 1000)
        status_ratios.append(result["status"] / result["cat"])
    with open("/proc/loadavg", encoding="utf-8") as f:
        print("load average at the end:", f.read().strip())

    mib = size / MIB
    print(f"{args.rounds} rounds, {args.size} MiB over HTTPS, process start to end, median [min - max]")
    print(f"  curl               {spread(curls, ' s')} ({mib / statistics.median(curls):.0f} MiB/s)")
    print(f"  kestrin --download {spread(programs, ' s')} ({mib / statistics.median(programs):.0f} MiB/s)")
    print(f"  throughput ratio kestrin / curl: {spread(ratios)}")
    print(f"{args.status_rounds} rounds of --status and cat of the same record ({os.path.getsize(record)} bytes)")
    print(f"  kestrin --status   {spread(statuses, ' ms')}")
    print(f"  cat                {spread(cats, ' ms')}")
    print(f"  time ratio status / cat: {spread(status_ratios)}")
    return 0 if statistics.median(statuses) < 100 else 1


if __name__ == "__main__":
    sys.exit(main())
