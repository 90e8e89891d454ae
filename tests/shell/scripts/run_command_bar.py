#!/usr/bin/env python3
"""The command bar and the map keys from an input script (see
command_bar.txt): the game starts the sample scenario from its command line
with the Soviet side played by the computer, takes its own screenshots, and
this checks them: the bar's band shows the ground picture and the
ground-support switch, a selected victory location shows its star, Ctrl+4
shows the highlighted category's symbol, and the
band changes with its tabs, a toggle and a mode; the keys move the map; F12 asks its question; 'y' runs the
logistics phase; the Axis turn after it starts on the loss screen, which Esc
leaves for the map, and is on 26 June 1941 (four days: the turns before 25
June are four days long), which the saved game tells.

usage: run_command_bar.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare  # noqa: E402

BAR = (0, 0, 1024, 135)
MAP = (200, 150, 800, 600)


def differs(a, b, box, step=3):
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
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("bar_map_tab", "bar_victory_city", "bar_highlight", "bar_info_tab", "bar_admin_tab", "bar_forts_on", "bar_rail_mode", "keys_zoom_in",
             "keys_scrolled", "keys_next_unit", "end_turn_question", "logistics", "next_turn")
    p = load_shots(shots, names)

    # The bar's band is drawn (not black) and each tab shows other buttons.
    band = p["bar_map_tab"]
    lit = sum(1 for y in range(0, 135, 3) for x in range(0, 1024, 3) if sum(band[y][x]) > 60)
    if lit < 2000:
        fail("bar_map_tab.png: the command bar's band is mostly dark (%d lit points)" % lit)
    # The ground of the map (Clear: green) beside the admin points, and the
    # ground-support switch after the mode's name.
    def count(shot, box, test):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(p[shot][y][x]))
    green = count("bar_map_tab", (876, 89, 920, 105), lambda c: c[1] > c[0] + 30 and c[1] > c[2] + 60)
    if green < 100:
        fail("bar_map_tab.png: no ground picture at (874, 87) (%d green points)" % green)
    if count("bar_map_tab", (650, 4, 730, 32), lambda c: min(c) > 180) < 20:
        fail("bar_map_tab.png: no GS-on or GS-off at (650, 8)")
    # A victory location of the side: its name and the gold star at (934, 36).
    gold = lambda c: c[0] > 180 and c[1] > 140 and c[0] > c[2] + 60
    if count("bar_victory_city", (934, 36, 950, 52), gold) < 20:
        fail("bar_victory_city.png: no victory icon at (934, 36)")
    if count("bar_map_tab", (934, 36, 950, 52), gold) > 0:
        fail("bar_map_tab.png: a victory icon without a selected location")
    if differs(p["bar_map_tab"], p["bar_victory_city"], (824, 36, 930, 52), step=1) < 20:
        fail("bar_victory_city.png: the location's name is not on the bar")
    # Ctrl+4: the cavalry's counter symbol left of the date.
    if differs(p["bar_victory_city"], p["bar_highlight"], (764, 12, 788, 36), step=1) < 30:
        fail("bar_highlight.png: no category symbol at (764, 12)")
    if differs(p["bar_victory_city"], p["bar_info_tab"], (764, 12, 788, 36), step=1) > 0:
        fail("bar_info_tab.png: the category symbol stayed after the second Ctrl+4")
    for a, b in (("bar_map_tab", "bar_info_tab"), ("bar_info_tab", "bar_admin_tab")):
        if differs(p[a], p[b], (0, 36, 700, 90)) < 30:
            fail("%s.png: the tab's buttons did not change" % b)
    if differs(p["bar_admin_tab"], p["bar_forts_on"], MAP) < 30 and \
            differs(p["bar_admin_tab"], p["bar_forts_on"], BAR) < 10:
        fail("bar_forts_on.png: the fort toggle changed nothing")
    if differs(p["bar_forts_on"], p["bar_rail_mode"], (0, 86, 600, 135)) < 10:
        fail("bar_rail_mode.png: the mode row did not show the rail mode")
    for a, b, what in (("bar_rail_mode", "keys_zoom_in", "'=' zoom"), ("keys_zoom_in", "keys_scrolled", "the arrows"),
                       ("keys_scrolled", "keys_next_unit", "'.' next unit")):
        if differs(p[a], p[b], MAP) < 100:
            fail("%s.png: %s did not move the map" % (b, what))
    if differs(p["keys_next_unit"], p["end_turn_question"], (300, 250, 720, 520)) < 50:
        fail("end_turn_question.png: no question box over the map")
    # The phase shows on the bar: "LOGISTICS" and its lines change the band
    # left of the date block.
    if differs(p["end_turn_question"], p["logistics"], (490, 0, 800, 36)) < 10:
        fail("logistics.png: the bar shows no logistics phase")
    # The Axis side's next turn: the bar is the Axis side's grey again (the
    # Soviet side's is red) and its date has changed.
    r, g, b = p["next_turn"][60][900]
    if r > g + 40:
        fail("next_turn.png: the bar is not the Axis side's (%d, %d, %d at 900, 60)" % (r, g, b))
    if differs(p["end_turn_question"], p["next_turn"], (810, 5, 1020, 35), step=1) < 10:
        fail("next_turn.png: the date and turn did not change")
    # The quick save of the next turn ('q') holds its date.
    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    r = subprocess.run([tool, "dump", quick], capture_output=True, text=True)
    if r.returncode != 0:
        fail("no quick save of the next turn: %s" % r.stderr)
    for line in ("side to move: 1", "turn: 2", "date: 1941-06-26"):
        if line not in r.stdout:
            fail("the quick save of the next turn lacks '%s':\n%s" % (line, r.stdout[-200:]))
    print("ok: the bar, its tabs, toggles and modes, the keys, F12 and the next turn")


if __name__ == "__main__":
    main()
