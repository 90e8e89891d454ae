#!/usr/bin/env python3
"""A fortified region built with Shift+f (see fort_build.txt): the game
starts the sample scenario with both sides played by people and takes its
own screenshots.

In the Soviet turn the hex of a lone rifle division is selected; Shift+f
shows the question box in the middle of the screen, 'y' builds: the hex
list at the right edge shows a second unit block, the admin points in the
command bar fall, and the game saved at the end holds a Fortified Region in
the hex beside the division.

usage: run_fort_build.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare  # noqa: E402
from run_reorganise import ADMIN, BELOW_FIRST, differs, fill_script, glyphs, names_at, soviet_units  # noqa: E402

# The middle of the screen, where the question box stands.
MIDDLE = (312, 284, 712, 484)


def lone_division(tool, data, work):
    """The hex of a Soviet rifle division standing alone where the view can
    centre on it."""
    start = os.path.join(work, "start.sav")
    r = subprocess.run([tool, "newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "none"],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    units = soviet_units(tool, data, start)
    for name, x, y in units:
        if name.endswith("Rifle Division") and 30 < x < 160 and 10 < y < 125 and len(names_at(units, x, y)) == 1:
            return x, y, name
    fail("the sample holds no lone Soviet rifle division")


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    x, y, division = lone_division(tool, data, work)
    script = fill_script(script, work, x, y)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "border41", "--ai",
            "none", "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    p = load_shots(shots, ("fort_before", "fort_question", "fort_built"))

    asked = differs(p["fort_before"], p["fort_question"], MIDDLE)
    if asked < 2000:
        fail("fort_question.png: no question box in the middle (%d points changed)" % asked)
    grew = differs(p["fort_before"], p["fort_built"], BELOW_FIRST)
    if grew < 500:
        fail("fort_built.png: no second unit block below the division's (%d points changed)" % grew)
    if glyphs(p["fort_before"], ADMIN) == glyphs(p["fort_built"], ADMIN):
        fail("fort_built.png: the admin points did not change")

    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    stack = names_at(soviet_units(tool, data, quick), x, y)
    if len(stack) != 2 or division not in stack or not any(n.endswith("Fortified Region") for n in stack):
        fail("the saved game's hex (%d, %d) holds %s, not %s and a Fortified Region" % (x, y, stack, division))
    print("shots in %s: the selected hex, the question, the fort built (%s)" % (shots, ", ".join(stack)))


if __name__ == "__main__":
    main()
