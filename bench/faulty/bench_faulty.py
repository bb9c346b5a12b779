#!/usr/bin/env python3
"""One link profile of the faulty-link benchmark (bench/faulty/run sets the link up and calls this).

In alternating rounds (each starting with the other client), the program's download connection
(bench_download's download child: cAutoUpdate with its retries and resumption, the package's
sha256 given) and `curl --retry 5 --retry-all-errors -C -` fetch the same package over the same
link. For each it notes whether the download completed with the right bytes, the bytes that
crossed the client's end of the link (every attempt counted, IP and TCP headers and TLS included:
a download that starts over pays for it), the body bytes nginx sent for it (from its log; more than
reached the client, since what is in flight when a connection is cut counts too), and the wall time:
curl's process from its start to its end (retries included), the connection's own clock from Update
to the package in place (retries, waits and the digest included; in the program the process runs
already, so its start is left out).

    bench_faulty.py --label TEXT --child BENCH_DOWNLOAD --url URL --cacert FILE --sha256 HEX
                    --size BYTES --log NGINX_ACCESS_LOG --interface CLIENT_VETH [--rounds N]

Prints each round and a summary line per client; the last line is a row for bench/README.md."""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def body_bytes(log, first_line):
    if not os.path.exists(log):
        return 0, first_line
    with open(log, encoding="utf-8") as f:
        lines = f.readlines()
    total = 0
    for line in lines[first_line:]:
        fields = line.split()
        if len(fields) >= 4 and fields[3].isdigit():
            total += int(fields[3])
    return total, len(lines)


def received(interface):
    with open(f"/sys/class/net/{interface}/statistics/rx_bytes", encoding="utf-8") as f:
        return int(f.read())


def digest(path):
    sha = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(8 << 20):
            sha.update(chunk)
    return sha.hexdigest()


def spread(values, decimals=2):
    if not values:
        return "-"
    return f"{statistics.median(values):.{decimals}f} [{min(values):.{decimals}f} - {max(values):.{decimals}f}]"


def main():
    parser = argparse.ArgumentParser()
    for name in ("--label", "--child", "--url", "--cacert", "--sha256", "--log", "--interface"):
        parser.add_argument(name, required=True)
    parser.add_argument("--size", type=int, required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--bound", type=int, default=900, help="seconds one download may take")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="kestrin-faulty-")
    target = os.path.join(folder, "Lumora.pkg")
    commands = {
        "kestrin": [args.child, "--child", "download", args.url, target, args.cacert, args.sha256],
        "curl": ["curl", "-s", "-f", "--retry", "5", "--retry-all-errors", "-C", "-", "--cacert", args.cacert,
                 "-o", target, args.url],
    }
    results = {client: [] for client in commands}
    _, line = body_bytes(args.log, 0)
    for round_number in range(args.rounds):
        order = ("kestrin", "curl") if round_number % 2 == 0 else ("curl", "kestrin")
        for client in order:
            if os.path.exists(target):
                os.remove(target)
            wire = received(args.interface)
            started = time.monotonic()
            try:
                run = subprocess.run(commands[client], capture_output=True, text=True, timeout=args.bound)
                status = run.returncode
            except subprocess.TimeoutExpired:
                run, status = None, -1
            wall = time.monotonic() - started
            if client == "kestrin" and status == 0:
                # The connection's own clock, from Update to the package in place (its retries and
                # waits included): in the program the process is running already.
                wall = float(run.stdout.split()[0])
            wire = received(args.interface) - wire
            served, line = body_bytes(args.log, line)
            complete = status == 0 and os.path.exists(target) and os.path.getsize(target) == args.size \
                and digest(target) == args.sha256
            results[client].append({"complete": complete, "wall": wall, "served": served / args.size,
                                    "wire": wire / args.size})
            print(f"  round {round_number + 1} {client:8} {'complete' if complete else 'FAILED  '} "
                  f"{wall:7.2f} s, served {served / args.size:.3f} x the package, wire {wire / args.size:.3f} x",
                  flush=True)
    shutil.rmtree(folder, ignore_errors=True)

    ratios = [k["wall"] / c["wall"] for k, c in zip(results["kestrin"], results["curl"]) if k["complete"] and c["complete"]]
    for client, rows in results.items():
        done = [r for r in rows if r["complete"]]
        print(f"  {client:8} completed {len(done)} of {len(rows)}; wall s {spread([r['wall'] for r in done])}; "
              f"served x {spread([r['served'] for r in done], 3)}; wire x {spread([r['wire'] for r in done], 3)}")
    print(f"  wall time kestrin / curl, rounds both completed: {spread(ratios)}")
    k = [r for r in results["kestrin"] if r["complete"]]
    c = [r for r in results["curl"] if r["complete"]]
    print(f"| {args.label} | {len(k)}/{len(results['kestrin'])} | {len(c)}/{len(results['curl'])} | "
          f"{spread([r['wire'] for r in k], 3)} | {spread([r['wire'] for r in c], 3)} | "
          f"{spread([r['wall'] for r in k], 1)} | {spread([r['wall'] for r in c], 1)} | {spread(ratios)} |")
    # Where curl finishes, the program must finish; at most 1.05 times the package served.
    missed = any(c["complete"] and not k["complete"] for k, c in zip(results["kestrin"], results["curl"]))
    over = any(r["wire"] > 1.05 for r in k)
    return 1 if missed or over else 0


if __name__ == "__main__":
    sys.exit(main())
