#!/usr/bin/env python3
"""Plays every shipped level with the autoplay bot over several seeds, or plays back a folder of
replays (hand-played sessions), and prints, per level, the average stars, the average seconds of
play and the share of resources collected.

    tools/level-table.py [--miner build/release/app/miner] [--levels 16] [--seeds 1-10] [--jobs 2]
                         [--content DIR] [--replays DIR]

Each seed is one headless run from an empty data folder, so it plays levels 0, 1, 2, ... in order.
A run that stops early (a level that never ends) is reported and its missing levels are left out.
With --replays, each `*.replay` file in DIR is played back headless (`miner --replay`) instead, and
the table has a row for every level that a replay finished; a replay the game refuses (other
content, a damaged file) is reported. Seconds are frames at 60 a second, as the bot's are.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LINE = re.compile(r"level (\d+): score (\d+), stars (\d+), resources (\d+)/(\d+), frames (\d+)")
FRAMES_PER_SECOND = 60
ALL_LEVELS = 2147483647  # a replay ends where its recording did


def seed_list(text):
    seeds = []
    for part in text.split(","):
        low, _, high = part.partition("-")
        seeds.extend(range(int(low), int(high or low) + 1))
    return seeds


def results_of(command, content):
    """The run's exit code and its finished levels: {level: (stars, collected, most, frames)}."""
    if content:
        command += ["--content", content]
    done = subprocess.run(command, capture_output=True, text=True)
    results = {}
    for line in done.stdout.splitlines():
        match = LINE.search(line)
        if match:
            level, _, stars, got, most, frames = map(int, match.groups())
            results[level] = (stars, got, most, frames)
    return done.returncode, results, done.stderr.strip().splitlines()


def play(miner, levels, seed, content):
    with tempfile.TemporaryDirectory() as data:
        command = [miner, "--headless", "--autoplay", "--levels", str(levels), "--seed", str(seed),
                   "--data-dir", data, "--log-level", "warning"]
        return (f"seed {seed}", *results_of(command, content))


def replay(miner, path, content):
    command = [miner, "--headless", "--replay", path, "--levels", str(ALL_LEVELS), "--log-level", "error"]
    return (os.path.basename(path), *results_of(command, content))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--miner", default="build/release/app/miner")
    parser.add_argument("--levels", type=int, default=16)
    parser.add_argument("--seeds", default="1-10")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--content", default="")
    parser.add_argument("--replays", default="", help="a folder of replays to play back instead of the bot")
    options = parser.parse_args()
    with ThreadPoolExecutor(max_workers=options.jobs) as pool:
        if options.replays:
            files = sorted(os.path.join(options.replays, name) for name in os.listdir(options.replays)
                           if name.endswith(".replay"))
            runs = list(pool.map(lambda f: replay(options.miner, f, options.content), files))
        else:
            seeds = seed_list(options.seeds)
            runs = list(pool.map(lambda s: play(options.miner, options.levels, s, options.content), seeds))

    failed = False
    for name, code, results, errors in runs:
        if options.replays and code != 0:
            failed = True
            print(f"{name}: exit {code}: {errors[-1] if errors else 'no reason given'}", file=sys.stderr)
        elif not options.replays and (code != 0 or len(results) < options.levels):
            failed = True
            print(f"{name}: exit {code}, {len(results)} of {options.levels} levels ended", file=sys.stderr)

    levels = range(options.levels)
    if options.replays:
        levels = sorted({level for _, _, results, _ in runs for level in results})
        print(f"{len(runs)} replays from {options.replays}")
    print("| level | runs | stars (avg) | stars (min) | seconds (avg) | resources collected |")
    print("|---:|---:|---:|---:|---:|---:|")
    for level in levels:
        rows = [results[level] for _, _, results, _ in runs if level in results]
        if not rows:
            print(f"| {level} | 0 | - | - | - | - |")
            continue
        stars = [r[0] for r in rows]
        share = sum(r[1] for r in rows) / max(1, sum(r[2] for r in rows))
        seconds = sum(r[3] for r in rows) / len(rows) / FRAMES_PER_SECOND
        print(f"| {level} | {len(rows)} | {sum(stars) / len(rows):.2f} | {min(stars)} | {seconds:.1f} | "
              f"{share:.0%} |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
