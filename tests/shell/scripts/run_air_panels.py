#!/usr/bin/env python3
"""The air unit panel, the change of aircraft through the change aircraft
screen 'm', the air doctrine and the weather zones screens (see
air_panels.txt): the game starts the sample scenario with the Soviet side
played by the computer, ends the Axis side's first turn (no aircraft may be
changed on turn 1) and takes its own screenshots in the second.

In transfer mode a click on the German base of the sample's fighter wing
(I./JG 3) lists its groups beside the map, the wing first; a click on its
name opens its panel, "Manual" the change aircraft screen, where a click on
the second 109 picks it and CHANGE with a yes changes to it. The saved game
holds the wing on the new type with the change marked and one admin point
spent; the doctrine's shot after ">>>>" differs from the one before where
the first item's value stands; the weather screen shows the zones' picture.

usage: run_air_panels.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import string
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare, run_scenario, tool_answer  # noqa: E402
from run_air_transfer import centre_point, num, tables  # noqa: E402
from run_reorganise import JUMP_LEFT, JUMP_TOP  # noqa: E402

WING, OLD_TYPE, NEW_TYPE = "I./JG 3", "Bf 109E", "Bf 109F"
AXIS, GERMANY = 1, 1
# The name of the first row of the hex's groups beside the map, and the
# rows' step.
GROUP_X, GROUP_Y, GROUP_ROW = 1024 - 150, 170, 54
AIR_BASE = 5
# Font 2 is Arial 10, drawn in Liberation Sans 15 pixels high. The panel
# and the change screen step their lines by its height + 1, the doctrine by
# its height + 10; the change screen stands at (112, 200), its rows 20 apart.
FONT2_HEIGHT = 15
PANEL_LINE, CHANGE_X, CHANGE_Y, CHANGE_ROW, CHANGE_LINE = FONT2_HEIGHT + 1, 112, 200, 20, FONT2_HEIGHT + 1
DOCTRINE_LINE = FONT2_HEIGHT + 10
# The panel's lower block (weapons, orders, change list) starts below the
# upper frames' bottom line (y 482 to 484): its first line, 27 steps + 40,
# moves down to 488 where the step would put it on the line.
FRAME_LINE = (482, 485)
LOWER = max(0, FRAME_LINE[1] + 3 - (27 * PANEL_LINE + 40))
CHANGE_MODE = (560, 34 * PANEL_LINE + 43 + LOWER + 6)
MANUAL = (550, 35 * PANEL_LINE + 43 + LOWER + 6)
# The list of types beside the orders once the change is manual.
CHANGE_LIST = (520, 36 * PANEL_LINE + 43 + LOWER, 700, 758)
CHANGE = (CHANGE_X + 280 + 30, CHANGE_Y + 104 + 6)
DOCTRINE_UP = (470, DOCTRINE_LINE + 50 + 8)
# Where the first item's value stands on the doctrine screen.
DOCTRINE_VALUE = (340, DOCTRINE_LINE + 40, 400, DOCTRINE_LINE + 70)
# The weather picture's inside, away from the texts.
WEATHER_PICTURE = (60, 100, 300, 200)


def listed_types(t, wing):
    """The types the change screen lists for the wing, in id order: its own,
    and the German types of the fighter classes without "110" in the name
    that groups fly or the pool holds (the sample's second 109)."""
    groups, aircraft = t["airgroup"], t["aircraft"]
    own = num(groups[wing], "airType")
    flown = {num(g, "airType") for g in groups.values() if num(g, "delay") < 2}
    out = []
    for i in sorted(aircraft):
        a = aircraft[i]
        if i == own:
            out.append(i)
        elif (num(a, "nat") == GERMANY and num(a, "type") in (0, 1, 6) and "110" not in a["name"]
              and num(a, "year") <= 1941 and (i in flown or a["name"] == NEW_TYPE)):
            out.append(i)
    return out


def hex_row(t, wing):
    """The wing's row among the groups beside the map: the arrived groups of
    the side's air bases in its base's hex, by id."""
    units, groups = t["unit"], t["airgroup"]
    base = units[num(groups[wing], "base")]
    bases = {i for i, u in units.items() if num(u, "hq") == AIR_BASE and num(u, "player") == AXIS
             and (num(u, "x"), num(u, "y")) == (num(base, "x"), num(base, "y"))}
    here = sorted(i for i, g in groups.items() if num(g, "base") in bases and num(g, "delay") < 1
                  and num(g, "airType") > 0)
    return here.index(wing)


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
    base = num(before["airgroup"][wing], "base")
    bx, by = num(before["unit"][base], "x"), num(before["unit"][base], "y")
    types = listed_types(before, wing)
    new_type = [i for i in types if before["aircraft"][i]["name"] == NEW_TYPE]
    if not new_type:
        fail("the change screen would not list %s: %s" % (NEW_TYPE, types))
    row = types.index(new_type[0])
    pick = (CHANGE_X + 30 + 20, CHANGE_Y + 200 + CHANGE_LINE + row * CHANGE_ROW + 6)
    values = {"BASE_JUMP": "%d %d" % (JUMP_LEFT + bx, JUMP_TOP + by), "BASE": "%d %d" % centre_point(by),
              "GROUP": "%d %d" % (GROUP_X, GROUP_Y + GROUP_ROW * hex_row(before, wing)), "MANUAL": "%d %d" % MANUAL,
              "CHANGE_MODE": "%d %d" % CHANGE_MODE, "PICK": "%d %d" % pick,
              "CHANGE": "%d %d" % CHANGE, "DOCTRINE_UP": "%d %d" % DOCTRINE_UP}
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "end_first_turn.txt")) as f:
        prologue = f.read()
    with open(script) as f:
        text = prologue + string.Template(f.read()).substitute(values)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    run_scenario(orvane, data, filled, shots, "soviet")

    names = ("group_list", "air_panel", "air_panel_manual", "change_screen", "change_picked", "change_question", "change_done",
             "doctrine", "doctrine_changed", "weather", "back_on_map")
    p = load_shots(shots, names)
    if differs(p["group_list"], p["air_panel"], (90, 400, 700, 700), 3) < 300:
        fail("air_panel.png: no panel opened for %s" % WING)
    # No text on the upper frames' bottom line, which spans the panel from
    # x 80 to 720: its pixels are the frame's reds, text is light grey or cyan.
    ink = [x for y in range(*FRAME_LINE) for x in range(80, 720) if min(p["air_panel"][y][x]) > 150]
    if ink:
        fail("air_panel.png: text over the frame line at y %d (x %d to %d)" % (FRAME_LINE[0], ink[0], ink[-1]))
    if differs(p["air_panel"], p["air_panel_manual"], CHANGE_LIST, 1) < 30:
        fail("air_panel_manual.png: no types listed for a manual change")
    if differs(p["air_panel_manual"], p["change_screen"], (150, 420, 790, 680), 3) < 300:
        fail("change_screen.png: the change aircraft screen did not open")
    if differs(p["change_screen"], p["change_picked"], (CHANGE_X + 260, CHANGE_Y + 90, CHANGE_X + 690,
                                                       CHANGE_Y + 150), 1) < 30:
        fail("change_picked.png: picking %s showed nothing" % NEW_TYPE)
    if differs(p["doctrine"], p["doctrine_changed"], DOCTRINE_VALUE, 1) < 10:
        fail("doctrine_changed.png: the first item's value did not change")
    colours = {p["weather"][y][x] for y in range(WEATHER_PICTURE[1], WEATHER_PICTURE[3], 5)
               for x in range(WEATHER_PICTURE[0], WEATHER_PICTURE[2], 5)}
    if len(colours) < 2:
        fail("weather.png: no picture of the zones")

    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    r = subprocess.run([tool, "check", "--data", data, quick], capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool check QuickSave.sav: %s%s" % (r.stdout, r.stderr))
    after = tables(tool, data, quick, work, "quick")
    g = after["airgroup"][wing]
    got = after["aircraft"][num(g, "airType")]["name"]
    if got != NEW_TYPE:
        fail("%s flies the %s after the change, not the %s" % (WING, got, NEW_TYPE))
    if num(g, "traveled") != 999999 or num(g, "upgradeDone") != 1:
        fail("%s's change is not marked (traveled %s, upgradeDone %s)" % (WING, g["traveled"], g["upgradeDone"]))
    print("shots in %s: %s changed from the %s to the %s at %s" % (shots, WING, OLD_TYPE, NEW_TYPE,
                                                                  before["unit"][base]["name"]))


if __name__ == "__main__":
    main()
