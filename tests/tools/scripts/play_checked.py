#!/usr/bin/env python3
"""Plays the sample scenario headless with orvane-tool from a seed, checking
the game's invariants after every side turn (play --check) and on the saves
before and after; then plays it again from the same seed and requires the
same save byte for byte. With --auto-air both sides fly their automatic
air missions each side turn, and both must fly and lose planes in the first
and in the second half of the game.

usage: play_checked.py TOOL WORKDIR [--turns N] [--seed N] [--auto-air]
"""
import argparse
import filecmp
import os
import re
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


def play(tool, data, folder, turns, seed, auto_air=False):
    """Plays TURNS turns on a copy of the DATA folder; answers the last save
    and what the tool printed."""
    if os.path.exists(folder):
        shutil.rmtree(folder)
    copy_tree(data, folder)
    start = os.path.join(folder, "start.sav")
    # The automatic air missions are the computer's: with them both sides are.
    run([tool, "newgame", "--data", folder, "border41", start, "--seed", str(seed)] +
        (["--ai", "both"] if auto_air else []), "newgame")
    run([tool, "check", "--data", folder, start], "check of the new game")
    end = os.path.join(folder, "end.sav")
    out = run([tool, "play", "--data", folder, start, "--turns", str(turns), "--out", end,
               "--seed", str(seed), "--check"] + (["--auto-air"] if auto_air else []), "play")
    sys.stdout.write(out)
    run([tool, "check", "--data", folder, end], "check of the last save")
    return end, out


def check_air_war(out, turns):
    """Both sides flew and lost planes in each half of the game."""
    halves = [{}, {}]
    turn = 1
    for line in out.splitlines():
        m = re.match(r"turn (\d+) ", line)
        if m:
            turn = int(m.group(1))
        m = re.match(r"air (Axis|Soviet): (\d+) planes flown, (\d+) lost", line)
        if m:
            half = halves[0 if turn <= turns // 2 else 1]
            flown, lost = half.get(m.group(1), (0, 0))
            half[m.group(1)] = (flown + int(m.group(2)), lost + int(m.group(3)))
    for i, half in enumerate(halves):
        for side in ("Axis", "Soviet"):
            flown, lost = half.get(side, (0, 0))
            if flown == 0 or lost == 0:
                sys.exit(f"the {side} side flew {flown} planes and lost {lost} in half {i + 1} of the game")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("workdir")
    parser.add_argument("--turns", type=int, default=20)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--auto-air", action="store_true")
    a = parser.parse_args()
    data = os.path.join(a.workdir, "data")
    # The sample data from the cache sample_cache beside the work folder,
    # without the art: the tool's commands never read it.
    cache = os.path.join(os.path.dirname(os.path.abspath(a.workdir)), "sample_cache")
    write_sample(a.tool, data, cache, ["--seed", str(a.seed), "--no-art"])
    first, out = play(a.tool, data, os.path.join(a.workdir, "first"), a.turns, a.seed, a.auto_air)
    second, _ = play(a.tool, data, os.path.join(a.workdir, "second"), a.turns, a.seed, a.auto_air)
    if not filecmp.cmp(first, second, shallow=False):
        sys.exit(f"the same seed gave different saves: {first} and {second}")
    if a.auto_air:
        check_air_war(out, a.turns)
    print(f"{a.turns} turns played twice from seed {a.seed}: every invariant held after each side turn, "
          f"and both runs wrote the same save")


if __name__ == "__main__":
    main()
