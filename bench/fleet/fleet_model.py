#!/usr/bin/env python3
"""The maker's storage under a fleet of installations, on paper.

A sample of installations (50,000 by default, each standing for FLEET / SAMPLE of the fleet) runs
the schedule the packages install for a fortnight of simulated time: each machine's sessions by
its time zone and habits, the timer's firings in them, and a check at the first firing that finds
the check interval passed. A 500 MB release is published at one moment; each installation's quiet
run offers it once the staging's share exceeds the installation's place, the person answers the
window after a while, and the package comes down at the person's bandwidth. Figures are counted in
one-minute bins and scaled to the fleet: peak catalogue requests per second and peak package bytes
per second, for three stagings. bench/README.md states the assumptions beside the figures.

Python 3 alone; deterministic for a seed; under a minute for the default sample.
"""

import argparse
import bisect
import math
import random
import sys

MINUTE = 60.0
HOUR = 3600.0
DAY = 86400.0

# Where the installations are: UTC offset in hours and share of the fleet.
TIME_ZONES = [(-8, 0.08), (-6, 0.07), (-5, 0.15), (-3, 0.05), (0, 0.10), (1, 0.25), (2, 0.05),
              (5.5, 0.05), (8, 0.10), (9, 0.07), (10, 0.03)]

# How the machines are used: share of the fleet per habit.
HABITS = [("office", 0.70), ("home", 0.20), ("always-on", 0.10)]

# The simulated fortnight starts on a Thursday, 00:00 UTC; the release comes on the Tuesday after,
# 09:00 UTC (10:00 in the largest zone), once the checks have settled into their daily rhythm.
START_WEEKDAY = 3  # Monday 0
RELEASE_AT = 5 * DAY + 9 * HOUR
SIMULATED = 14 * DAY

STAGINGS = {
    "none": None,
    "seven daily groups": "groups",
    "ramp 1,2,5,10,20,50,100": [1, 2, 5, 10, 20, 50, 100],
}


def pick(rng, table):
    point = rng.random()
    for value, share in table:
        point -= share
        if point < 0:
            return value
    return table[-1][0]


def bounded_gauss(rng, mean, deviation, low, high):
    """A normal draw within [low, high], drawn again when outside: clipping would pile a share of
    the fleet onto the bounds, and their timers would fire in step."""
    while True:
        value = rng.gauss(mean, deviation)
        if low <= value <= high:
            return value


def sessions(rng, habit, offset_hours):
    """The installation's sessions (start, end) in simulated seconds, UTC."""
    if habit == "always-on":
        # Started long before the fortnight: its firings keep the phase of its own start.
        return [(-rng.uniform(0, 4 * HOUR) - 5 * MINUTE, SIMULATED)]
    found = []
    for day in range(-1, int(SIMULATED / DAY) + 1):
        weekday = (START_WEEKDAY + day) % 7
        local_midnight = day * DAY - offset_hours * HOUR
        if habit == "office":
            if weekday >= 5 and rng.random() < 0.85:
                continue
            start = local_midnight + HOUR * bounded_gauss(rng, 8.75, 0.75, 7.0, 11.0)
            length = HOUR * bounded_gauss(rng, 9.0, 1.5, 2.0, 13.0)
        else:
            if rng.random() < 0.2:
                continue
            start = local_midnight + HOUR * bounded_gauss(rng, 19.0, 1.0, 17.0, 22.0)
            length = HOUR * bounded_gauss(rng, 4.0, 1.5, 0.5, 8.0)
        end = min(start + length, SIMULATED)
        if end > 0 and start < end:
            found.append((max(start, 0.0), end))
    return found


def firings(rng, session, linux, offset_hours):
    """The schedule's firings in one session: the start delay, every 4 hours of running time, and
    (Linux) the daily calendar at local midnight, each spread by up to 15 minutes (Linux)."""
    start, end = session
    spread = (lambda: rng.uniform(0, 15 * MINUTE)) if linux else (lambda: 0.0)
    times = []
    t = start + 5 * MINUTE + spread()
    while t < end:
        if t >= 0:
            times.append(t)
        t += 4 * HOUR + spread()
    if linux:
        midnight = math.ceil((start + offset_hours * HOUR) / DAY) * DAY - offset_hours * HOUR
        while midnight < end:
            fire = midnight + spread()
            if 0 <= fire < end:
                times.append(fire)
            midnight += DAY
        times.sort()
    return times


def share_at(staging, since):
    """The share (0 to 100) a staging offers the release to, `since` seconds after it came out."""
    if staging is None:
        return 100.0
    days = since / DAY
    if staging == "groups":
        return min(100.0, 100.0 * (math.floor(days) + 1) / 7)
    day = int(days)
    if day >= len(staging):
        return 100.0
    before = 0.0 if day == 0 else staging[day - 1]
    return before + (staging[day] - before) * (days - day)


def check_times(rng, interval_hours, linux_share):
    """One installation's completed quiet checks: at a firing that finds the interval passed."""
    offset = pick(rng, TIME_ZONES)
    habit = pick(rng, HABITS)
    linux = rng.random() < linux_share
    interval = interval_hours * HOUR
    last = -rng.uniform(0, interval)  # checked at some time before the fortnight began
    checks = []
    for session in sessions(rng, habit, offset):
        for t in firings(rng, session, linux, offset):
            if t - last >= interval:
                checks.append(t)
                last = t
    return checks


def run(sample, fleet, seed, interval_hours, linux_share, package_mb, answer_minutes):
    rng = random.Random(seed)
    bins = int(SIMULATED / MINUTE) + 1
    requests = [0] * bins
    package = {name: [0.0] * bins for name in STAGINGS}
    package_bytes = package_mb * 1e6
    for _ in range(sample):
        checks = check_times(rng, interval_hours, linux_share)
        for t in checks:
            requests[int(t / MINUTE)] += 1
        # The installation's place and its person, the same whatever the staging: the stagings
        # differ in when the offer comes, not in who answers how.
        place = rng.random() * 100.0
        answer = rng.expovariate(1.0 / (answer_minutes * MINUTE))
        rate = 10 ** rng.uniform(math.log10(10e6 / 8), math.log10(200e6 / 8))  # 10 to 200 Mbit/s
        first = bisect.bisect_left(checks, RELEASE_AT)
        for name, staging in STAGINGS.items():
            offered = next((t for t in checks[first:] if share_at(staging, t - RELEASE_AT) > place), None)
            if offered is None:
                continue
            begin = offered + answer
            spread_bytes(package[name], begin, package_bytes / rate, package_bytes)
    scale = fleet / sample
    return requests, package, scale


def spread_bytes(bins, begin, duration, total):
    """Adds a download's bytes to the minute bins it spans, evenly over its duration."""
    end = begin + duration
    t = begin
    while t < end and int(t / MINUTE) < len(bins):
        bin_end = (int(t / MINUTE) + 1) * MINUTE
        part = min(end, bin_end) - t
        bins[int(t / MINUTE)] += total * part / duration
        t = bin_end


def peak(bins, first, last, width=1):
    """The highest mean of `width` neighbouring bins between two bin numbers, and where it is."""
    best, at = 0.0, first
    window = sum(bins[first:first + width])
    for i in range(first, last - width):
        if window > best:
            best, at = window, i
        window += bins[i + width] - bins[i]
    return best / width, at


def when(bin_number):
    seconds = bin_number * MINUTE
    day = int(seconds // DAY)
    name = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"][(START_WEEKDAY + day) % 7]
    rest = seconds - day * DAY
    return f"day {day} ({name}) {int(rest // HOUR):02d}:{int(rest % HOUR // MINUTE):02d} UTC"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--fleet", type=int, default=10_000_000)
    parser.add_argument("--sample", type=int, default=50_000)
    parser.add_argument("--seed", type=int, default=26)
    parser.add_argument("--interval-hours", type=float, default=24, help="CheckIntervalHours")
    parser.add_argument("--linux-share", type=float, default=0.1,
                        help="share of installations on the systemd timer (the rest: the macOS LaunchAgent)")
    parser.add_argument("--package-mb", type=float, default=500)
    parser.add_argument("--answer-minutes", type=float, default=30,
                        help="mean time a person takes to answer the window that offers the update")
    parser.add_argument("--ramp", action="append", default=[], metavar="PERCENTAGES",
                        help="another ramp to compare, as the catalogue's rollout writes it (repeatable)")
    options = parser.parse_args()
    for ramp in options.ramp:
        STAGINGS[f"ramp {ramp}"] = [float(value) for value in ramp.split(",")]
    # Long enough for the longest ramp and the week's stragglers after it.
    global SIMULATED
    longest = max(len(staging) for staging in STAGINGS.values() if isinstance(staging, list))
    SIMULATED = max(SIMULATED, RELEASE_AT + (longest + 4) * DAY)

    requests, package, scale = run(options.sample, options.fleet, options.seed, options.interval_hours,
                                   options.linux_share, options.package_mb, options.answer_minutes)
    settled = int(2 * DAY / MINUTE)  # the first two days settle the checks' rhythm
    end = len(requests) - 1
    per_second = scale / MINUTE
    mean = sum(requests[settled:end]) / (end - settled) * per_second
    top, at = peak(requests, settled, end)
    top15, _ = peak(requests, settled, end, 15)
    print(f"fleet {options.fleet:,} installations, sample {options.sample:,} (each stands for {scale:,.0f}); "
          f"CheckIntervalHours {options.interval_hours:g}; release of {options.package_mb:g} MB at "
          f"{when(int(RELEASE_AT / MINUTE))}")
    print(f"catalogue requests/s (any staging): mean {mean:,.0f}, peak minute {top * per_second:,.0f} "
          f"at {when(at)}, peak 15 minutes {top15 * per_second:,.0f}; each check also fetches the signature")
    release_bin = int(RELEASE_AT / MINUTE)
    for name in STAGINGS:
        bins = package[name]
        top, at = peak(bins, release_bin, end)
        top15, _ = peak(bins, release_bin, end, 15)
        total = sum(bins) * scale
        running, done = 0.0, 0
        while running < 0.99 * sum(bins):
            running += bins[done]
            done += 1
        print(f"package, {name}: peak minute {top * scale / MINUTE * 8 / 1e9:,.1f} Gbit/s "
              f"({top * scale / MINUTE / 1e9:,.2f} GB/s) at {when(at)}, peak 15 minutes "
              f"{top15 * scale / MINUTE * 8 / 1e9:,.1f} Gbit/s; {total / 1e15:,.2f} PB in all, "
              f"99 % by {when(done)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
