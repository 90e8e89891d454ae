#!/usr/bin/env python3
"""The computer side's progress on the command bar from an input script (see
ai_progress.txt): the game starts the sample scenario with the Axis side
played by the computer, takes a shot while that side moves and one on the
Soviet side's map after it, and this checks that the status line of the
first holds text ("AI : pass step ::: Axis vs Soviet") where the second shows
the mode's name and its ground-support switch.

usage: run_ai_progress.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, run_scenario  # noqa: E402

# The status text: "AI : ..." from x 580, the mode's name from x 520 and
# "GS-on"/"GS-off" from x 650, all on the line at y 8.
STATUS = (500, 4, 780, 30)

# The line is font 1, Arial 10 bold: an em of 10 pt at 96 dpi. Its advances
# (in thousandths of an em, the face's fixed metrics) place the first total
# after "AI : 1 2 ::: "; the line must reach past that total's first digit,
# and larger pass or step numbers only push it further right.
EM = 10 * 96 / 72
PREFIX = "AI : 1 2 ::: "
ADVANCE = {"A": 722, "I": 278, " ": 278, ":": 333, "1": 556, "2": 556}
TOTALS_X = 580 + sum(ADVANCE[c] for c in PREFIX) * EM / 1000
DIGIT = ADVANCE["1"] * EM / 1000


def lit(rows, box):
    x0, y0, x1, y1 = box
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1) if min(rows[y][x]) > 180}


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    stderr = run_scenario(orvane, data, script, shots, "axis")
    if "script:" in stderr:
        fail("the script did not run through: %s" % stderr)
    p = load_shots(shots, ("ai_moving", "soviet_turn"))
    moving, human = lit(p["ai_moving"], STATUS), lit(p["soviet_turn"], STATUS)
    # The computer's line starts at x 580: nothing left of it, and more text
    # than the mode's name with the switch.
    if len(moving) < 40:
        fail("ai_moving.png: no status text at (580, 8) while the computer moves (%d lit points)" % len(moving))
    if any(x < 575 for x, _ in moving):
        fail("ai_moving.png: text left of x 580 (the mode's name, not the computer's line)")
    if not any(x < 575 for x, _ in human):
        fail("soviet_turn.png: no mode name at (520, 8) on the Soviet side's map")
    if max(x for x, _ in moving) < TOTALS_X + DIGIT:
        fail("ai_moving.png: the status line ends before the totals (last lit x %d)" % max(x for x, _ in moving))
    print("ok: the computer side's pass, step and totals on the status line")


if __name__ == "__main__":
    main()
