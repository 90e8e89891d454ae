#!/usr/bin/env python3
"""The city production screen 'F' (see city_production.txt): the game starts
the sample scenario with the Soviet side played by the computer, ends the
Axis side's first turn and, in the second, opens the change aircraft screen
'm' of the sample's fighter wing as run_air_panels.py does. The factory
count of the German fighter opens its sheet (photo, counter, data, weapons,
factories and upgrade paths); its successor under "To:" takes the sheet's
place and the fighter under "From:" brings it back; Esc returns to 'm'; a
factory row leaves for the map with its city selected.

usage: run_city_production.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import string
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare, run_scenario, tool_answer  # noqa: E402
from run_air_panels import (CHANGE_LINE, CHANGE_MODE, CHANGE_ROW, CHANGE_X, CHANGE_Y, FONT2_HEIGHT,  # noqa: E402
                            GROUP_ROW, GROUP_X, GROUP_Y, MANUAL, WING, hex_row, listed_types)
from run_air_transfer import centre_point, num, tables  # noqa: E402
from run_reorganise import JUMP_LEFT, JUMP_TOP  # noqa: E402

FIGHTER, SUCCESSOR = "Falke A1", "Falke A2"
# The sheet's line height (font 2's height + 1); its lines stand from y 100,
# the factory rows from 5 line heights, the paths' "From" rows from line 28.
LINE = FONT2_HEIGHT + 1
# Where the sheet shows the type's name, its photo box, and the factory list.
NAME_BOX = (40, 8, 460, 40)
PHOTO_BOX = (480, 20, 1000, 200)
LIST_BOX = (50, 5 * LINE, 440, 490)


def line(n):
    return 100 + n * LINE


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "soviet"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    before = tables(tool, data, start, work, "start")
    wing = [i for i, g in before["airgroup"].items() if g["name"] == WING]
    if not wing:
        fail("the sample holds no group named %s" % WING)
    wing = wing[0]
    aircraft = before["aircraft"]
    fighter = [i for i, a in aircraft.items() if a["name"] == FIGHTER and num(a, "nat") == 1]
    successor = [i for i, a in aircraft.items() if a["name"] == SUCCESSOR]
    if not fighter or not successor or num(aircraft[fighter[0]], "upgrade") != successor[0]:
        fail("the sample's %s does not upgrade to its %s" % (FIGHTER, SUCCESSOR))
    fighter, successor = fighter[0], successor[0]
    types = listed_types(before, wing)
    if fighter not in types:
        fail("the change screen would not list %s: %s" % (FIGHTER, types))
    row = types.index(fighter)
    base = num(before["airgroup"][wing], "base")
    bx, by = num(before["unit"][base], "x"), num(before["unit"][base], "y")
    # The fighter's paths: no type upgrades to it, so it stands on line 29
    # and its successor on line 31; the successor's sheet lists the fighter
    # first under "From:" (line 28).
    froms = [i for i, a in aircraft.items() if num(a, "upgrade") == fighter and i != fighter]
    if froms:
        fail("types upgrade to %s (%s): the path lines move" % (FIGHTER, froms))
    values = {"BASE_JUMP": "%d %d" % (JUMP_LEFT + bx, JUMP_TOP + by), "BASE": "%d %d" % centre_point(by),
              "GROUP": "%d %d" % (GROUP_X, GROUP_Y + GROUP_ROW * hex_row(before, wing)),
              "MANUAL": "%d %d" % MANUAL, "CHANGE_MODE": "%d %d" % CHANGE_MODE,
              "FACTORIES": "%d %d" % (CHANGE_X + 595 + 4, CHANGE_Y + 200 + CHANGE_LINE + row * CHANGE_ROW + 6),
              "TO": "%d %d" % (61 + 20, line(31) + 6), "FROM": "%d %d" % (61 + 20, line(28) + 6),
              "ROW": "%d %d" % (51 + 15, 5 * LINE + 6)}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "end_first_turn.txt")) as f:
        prologue = f.read()
    with open(script) as f:
        text = prologue + string.Template(f.read()).substitute(values)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    run_scenario(orvane, data, filled, shots, "soviet")

    names = ("change_screen", "fighter_sheet", "successor_sheet", "fighter_again", "back_to_change", "city_on_map",
             "city_selected")
    p = load_shots(shots, names)
    if differs(p["change_screen"], p["fighter_sheet"], LIST_BOX, 3) < 300:
        fail("fighter_sheet.png: the city production screen did not open")
    if differs(p["change_screen"], p["fighter_sheet"], PHOTO_BOX, 3) < 300:
        fail("fighter_sheet.png: no photo or counter")
    if differs(p["fighter_sheet"], p["successor_sheet"], NAME_BOX, 1) < 30:
        fail("successor_sheet.png: the path did not switch the sheet")
    if differs(p["fighter_sheet"], p["fighter_again"], NAME_BOX, 1) > 0:
        fail("fighter_again.png: the way back did not show the fighter again")
    if differs(p["back_to_change"], p["change_screen"], (CHANGE_X + 20, CHANGE_Y + 190, CHANGE_X + 680,
                                                        CHANGE_Y + 480), 2) > 50:
        fail("back_to_change.png: Esc did not lead back to the change aircraft screen")
    if differs(p["fighter_sheet"], p["city_on_map"], LIST_BOX, 3) < 300:
        fail("city_on_map.png: the factory row did not leave for the map")
    if differs(p["city_on_map"], p["city_selected"], (200, 300, 700, 700), 3) < 300:
        fail("city_selected.png: Esc did not uncover the map around the city")
    print("shots in %s: %s (%d) and %s (%d) from %s's change screen" % (shots, FIGHTER, fighter, SUCCESSOR,
                                                                         successor, WING))


if __name__ == "__main__":
    main()
