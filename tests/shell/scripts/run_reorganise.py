#!/usr/bin/env python3
"""Break-down and merge from the map keys (see reorganise.txt): the game
starts the sample scenario with the Soviet side played by the computer and
takes its own screenshots; the hex list at the right edge of the map shows
one block for the division, three for its parts after 'b', and one again
after the second 'b'.

usage: run_reorganise.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare  # noqa: E402

# The hex unit list at the right edge: one 200-pixel block per unit from
# y 145; below the first block the column is empty with one unit listed.
BELOW_FIRST = (824, 345, 1024, 740)


def differs(a, b, box, step=2):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "border41", "--ai",
            "soviet", "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    p = load_shots(shots, ("org_division", "org_parts", "org_merged"))
    grew = differs(p["org_division"], p["org_parts"], BELOW_FIRST)
    if grew < 1000:
        fail("org_parts.png: no second and third unit block below the first (%d points changed)" % grew)
    back = differs(p["org_division"], p["org_merged"], BELOW_FIRST)
    if back > 100:
        fail("org_merged.png: the parts' blocks stayed after the merge (%d points differ)" % back)
    print("shots in %s: one unit, its three parts, one unit again" % shots)


if __name__ == "__main__":
    main()
