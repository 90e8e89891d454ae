#!/usr/bin/env python3
"""The element, unit TOE and TOE panels (see equipment_panels.txt): the game
starts the winter scenario with the Axis side played by the computer and
takes its own screenshots.

The runner finds in the scenario as the tool starts it the Soviet rifle
division cut off in a pocket, which keeps the formation type that the
others upgrade from in the first logistics phase, and the Western Front HQ,
and fills their points on the jump map and on the map into the script.
After the run the runner checks the screenshots: the element panel shows a
photo and closes back to the unit panel, the unit TOE panel and its
next-upgrade view differ and the switch link returns to the first, and the
support panel's TOE link opens the TOE panel.

usage: run_equipment_panels.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import string
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare, tool_answer  # noqa: E402
from run_unit_panel import HQ_BLOCK_TOP, HQ_SLOTS, LINE_STEP, Game, hq_block_shift, points  # noqa: E402

# The panels' links in layout pixels: the unit panel's first element row
# (row i at 150 + (4 + i) t) and "TOE a/b" (at 150 + 3t), t being its line
# step, font 1's height + 1; the unit TOE panel's links at the screen's
# foot, an HQ's "ASSIGN / FORM" and the support panel's first "TOE".
LINKS = {"ELEMENT_ROW": "262 %d" % (150 + 4 * LINE_STEP + LINE_STEP // 2),
         "TOE_LINK": "512 %d" % (150 + 3 * LINE_STEP + LINE_STEP // 2), "NEXT_TOE": "540 755",
         "SWITCH_TOE": "530 755", "SUPPORT_TOE": "368 228"}
# The stack list beside the map shows up to three units as full blocks of
# 200 pixels from y 140, in the hex's chain order: the highest id first.
FULL_ROW_TOP, FULL_ROW_HEIGHT = 140, 200
# The support panel's rows: a type's name from x 150 ends before its "TOE"
# at x 360; the strip just left of "TOE" holds no ink.
SUPPORT_GAP = (355, 210, 360, 400)
# The pocketed Soviet division and the front HQ, by their own names and HQ
# levels (the front's type adds "Front": it reads "Western Front"; its air
# command shares its name).
DIVISION, FRONT = "Pocket Rifle", "Western"
LEVELS = {DIVISION: 0, FRONT: 2}
# The element photo's corner on the element panel, in layout pixels.
PHOTO = (475, 190, 675, 340)
SEPIA = (0xD8, 0xC8, 0xA8)


def sepia(shot, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
               if all(abs(shot[y][x][k] - SEPIA[k]) < 24 for k in range(3)))


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "winter41", start, "--seed", "5", "--ai", "axis"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    game = Game(start)
    units = game.all_units()
    found, ids = {}, {}
    for name in (DIVISION, FRONT):
        match = [u for u in units
                 if u["player"] == 2 and u["name"] == name and u["hq"] == LEVELS[name] and u["x"] > 0]
        if len(match) != 1:
            fail("the winter scenario holds %d Soviet units named %s on the map" % (len(match), name))
        found[name], ids[name] = points(match[0]["x"], match[0]["y"]), match[0]["id"]
    # The front's block in its hex's list: after the units of its hex with
    # higher ids.
    front = [u for u in units if u["id"] == ids[FRONT]][0]
    above = sum(1 for u in units if u["x"] == front["x"] and u["y"] == front["y"] and u["id"] > front["id"])
    hq_row = "870 %d" % (FULL_ROW_TOP + above * FULL_ROW_HEIGHT + 23)
    # The front's "ASSIGN / FORM" stands on the HQ block's first line, which
    # moves below the element table when the table reaches it.
    assign_y = HQ_BLOCK_TOP + hq_block_shift(game.element_rows(ids[FRONT], HQ_SLOTS)) + LINE_STEP // 2
    with open(script) as f:
        text = string.Template(f.read()).substitute(DIV_JUMP=found[DIVISION][0], DIV=found[DIVISION][1],
                                                    HQ_JUMP=found[FRONT][0], HQ=found[FRONT][1],
                                                    HQ_ROW=hq_row, ASSIGN="130 %d" % assign_y, **LINKS)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "winter41", "--ai",
            "axis", "--script", filled, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("map_again", "unit_panel", "element_panel", "element_closed", "unit_toe", "unit_toe_next", "unit_toe_back",
             "hq_panel", "support_panel", "toe_panel")
    p = load_shots(shots, names)
    panel = (90, 149, 710, 760)
    if sepia(p["element_panel"], PHOTO) < 500 or sepia(p["unit_panel"], PHOTO) > 50:
        fail("element_panel.png: no element photo beside the map")
    if differs(p["unit_panel"], p["element_closed"], panel, 2) > 200:
        fail("element_closed.png: the element panel's exit did not return to the unit panel")
    if differs(p["unit_panel"], p["unit_toe"], panel, 2) < 1000:
        fail("unit_toe.png: the unit TOE panel did not open")
    if differs(p["unit_toe"], p["unit_toe_next"], panel, 2) < 300:
        fail("unit_toe_next.png: the next-upgrade view did not open")
    if differs(p["unit_toe"], p["unit_toe_back"], panel, 2) > 200:
        fail("unit_toe_back.png: the switch link did not return to the TOE/actual view")
    if differs(p["hq_panel"], p["support_panel"], panel, 2) < 1000:
        fail("support_panel.png: the support units panel did not open")
    x0, y0, x1, y1 = SUPPORT_GAP
    over = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if min(p["support_panel"][y][x]) > 150]
    if over:
        fail("support_panel.png: a type's name runs into its TOE at %s" % (over[0],))
    if differs(p["support_panel"], p["toe_panel"], panel, 2) < 1000:
        fail("toe_panel.png: the TOE panel did not open")
    print("shots in %s" % shots)


if __name__ == "__main__":
    main()
