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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, run_scenario  # noqa: E402
from run_reorganise import (ADMIN, BELOW_FIRST, differs, fill_script, glyphs, names_at,  # noqa: E402
                            soviet_units, start_units)

# The middle of the screen, where the question box stands.
MIDDLE = (312, 284, 712, 484)


def lone_division(tool, data, work):
    """The hex of a Soviet rifle division standing alone where the view can
    centre on it."""
    units = start_units(tool, data, work)
    for name, x, y in units:
        if name.endswith("Rifle Division") and 30 < x < 160 and 10 < y < 125 and len(names_at(units, x, y)) == 1:
            return x, y, name
    fail("the sample holds no lone Soviet rifle division")


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    x, y, division = lone_division(tool, data, work)
    script = fill_script(script, work, x, y)
    run_scenario(orvane, data, script, shots, "none")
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
