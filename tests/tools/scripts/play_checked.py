#!/usr/bin/env python3
"""Plays the sample scenario headless with orvane-tool from a seed, checking
the game's invariants after every side turn (play --check) and on the saves
before and after; then plays it again from the same seed and requires the
same save byte for byte.

usage: play_checked.py TOOL WORKDIR [--turns N] [--seed N]
"""
import argparse
import filecmp
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from sample_cache import copy_tree, write_sample  # noqa: E402


def run(args, what):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit(f"{what} failed with exit status {result.returncode}")
    return result.stdout


def play(tool, data, folder, turns, seed):
    """Plays TURNS turns on a copy of the DATA folder; answers the last save."""
    if os.path.exists(folder):
        shutil.rmtree(folder)
    copy_tree(data, folder)
    start = os.path.join(folder, "start.sav")
    run([tool, "newgame", "--data", folder, "border41", start, "--seed", str(seed)], "newgame")
    run([tool, "check", "--data", folder, start], "check of the new game")
    end = os.path.join(folder, "end.sav")
    out = run([tool, "play", "--data", folder, start, "--turns", str(turns), "--out", end,
               "--seed", str(seed), "--check"], "play")
    sys.stdout.write(out)
    run([tool, "check", "--data", folder, end], "check of the last save")
    return end


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("workdir")
    parser.add_argument("--turns", type=int, default=20)
    parser.add_argument("--seed", type=int, default=7)
    a = parser.parse_args()
    data = os.path.join(a.workdir, "data")
    # The sample data from the cache sample_cache beside the work folder.
    cache = os.path.join(os.path.dirname(os.path.abspath(a.workdir)), "sample_cache")
    write_sample(a.tool, data, cache, ["--seed", str(a.seed)])
    first = play(a.tool, data, os.path.join(a.workdir, "first"), a.turns, a.seed)
    second = play(a.tool, data, os.path.join(a.workdir, "second"), a.turns, a.seed)
    if not filecmp.cmp(first, second, shallow=False):
        sys.exit(f"the same seed gave different saves: {first} and {second}")
    print(f"{a.turns} turns played twice from seed {a.seed}: every invariant held after each side turn, "
          f"and both runs wrote the same save")


if __name__ == "__main__":
    main()
