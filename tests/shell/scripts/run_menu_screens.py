#!/usr/bin/env python3
"""The main menu, the credits and the option screens as a person uses them:
the game runs twice on a generated data folder from input scripts and takes
its own screenshots; this checks their pixels and the two settings files,
and that what the first run changed is there in the second.

usage: run_menu_screens.py ORVANE ORVANE_TOOL SCRIPT SCRIPT_AGAIN WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, read_settings, run_game  # noqa: E402


def near(a, b, margin=40):
    return all(abs(x - y) < margin for x, y in zip(a, b))


def count(rows, x0, y0, x1, y1, rgb, margin=40):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if near(rows[y][x], rgb, margin))


def differs(a, b, x0, y0, x1, y1):
    return any(a[y][x] != b[y][x] for y in range(y0, y1) for x in range(x0, x1))


def main():
    orvane, tool, script, again, work = sys.argv[1:6]
    data, shots = prepare(tool, work)
    run_game(orvane, data, script, shots)
    run_game(orvane, data, again, shots)
    pictures = load_shots(shots, ("menu", "menu_axis", "menu_level", "credits", "options", "options_fow", "prefs",
                                  "menu_back", "scenarios", "saved_games", "menu_after_files", "menu_again",
                                  "prefs_again"))
    menu = pictures["menu"]
    white = (255, 255, 255)

    # The menu picture (the Axis half left, the Soviet half right) and its
    # ten buttons with their captions.
    if not near(menu[700][60], (0x5A, 0x64, 0x70), 60) or not near(menu[700][990], (0x80, 0x2A, 0x24), 60):
        fail("menu.png: no menu picture: %s %s" % (menu[700][60], menu[700][990]))
    for x, y in ((125, 200), (125, 280), (125, 360), (125, 520), (125, 600),
                 (650, 200), (650, 280), (650, 360), (650, 520), (650, 600)):
        if not near(menu[y + 30][x + 10], (0x4A, 0x56, 0x66), 30):
            fail("menu.png: no button at (%d, %d): %s" % (x, y, menu[y + 30][x + 10]))
        if count(menu, x + 20, y + 15, x + 228, y + 45, white, 50) < 30:
            fail("menu.png: no caption on the button at (%d, %d)" % (x, y))
    # The difficulty mark beside its button, and the version line.
    if count(menu, 375, 365, 390, 415, (0x90, 0xC0, 0x30), 50) < 20:
        fail("menu.png: no NORMAL mark")
    if count(menu, 930, 742, 980, 760, white, 80) < 10:
        fail("menu.png: no version")

    # "Axis: Human" became "Axis: Computer": only that caption changed; the
    # level went up one: its caption and its mark changed.
    if not differs(menu, pictures["menu_axis"], 130, 215, 370, 245):
        fail("menu_axis.png: the Axis caption did not change")
    if differs(menu, pictures["menu_axis"], 130, 295, 370, 325):
        fail("menu_axis.png: the Soviet caption changed")
    if count(pictures["menu_level"], 375, 365, 390, 415, (0xE0, 0xC0, 0x30), 50) < 40:
        fail("menu_level.png: no CHALLENGING mark")
    if not differs(pictures["menu_axis"], pictures["menu_level"], 130, 375, 370, 405):
        fail("menu_level.png: the difficulty caption did not change")

    # The credits page from the generated file, and back to the menu by Esc.
    credits = pictures["credits"]
    if count(credits, 240, 15, 340, 45, white, 30) < 20:
        fail("credits.png: no title")
    if count(credits, 120, 250, 320, 290, white, 30) < 40:
        fail("credits.png: no texts from the credits file")
    if not near(pictures["menu_back"][700][60], menu[700][60], 10):
        fail("menu_back.png: not back on the main menu")

    # "Pick Scenario" and "Load Saved Game" open the file screens, whose exit
    # comes back to the menu.
    for name in ("scenarios", "saved_games"):
        if near(pictures[name][700][60], menu[700][60], 10) or not differs(menu, pictures[name], 125, 200, 373, 260):
            fail("%s.png: still the main menu" % name)
    if not near(pictures["menu_after_files"][700][60], menu[700][60], 10):
        fail("menu_after_files.png: not back on the main menu")

    # Fog of War ticked for the Soviet side brings the Movement FoW row.
    if not differs(pictures["options"], pictures["options_fow"], 514, 214, 536, 236):
        fail("options_fow.png: the Soviet Fog of War box did not change")
    if not differs(pictures["options"], pictures["options_fow"], 430, 225, 600, 252):
        fail("options_fow.png: no Movement FoW row")

    # The settings files, written at the first exit and read at the second
    # start: the Axis computer-controlled at CHALLENGING, Fog of War for the
    # Soviets, the scroll speed 4.50 seconds.
    options = read_settings(data, "tevgame.dat")
    prefs = read_settings(data, "tevpref.dat")
    if options[50 + 1] != 1 or options[12] != 2 or options[100 + 11] != 1:
        fail("tevgame.dat: Axis computer %d, level %d, Soviet fog %d" % (options[51], options[12], options[111]))
    if options[50 + 4] != 110 or options[100 + 4] != 110:
        fail("tevgame.dat: morale %d / %d, not the CHALLENGING computer level" % (options[54], options[104]))
    if prefs[18] != 4500:
        fail("tevpref.dat: scroll speed %d" % prefs[18])
    if differs(pictures["menu_back"], pictures["menu_again"], 120, 195, 400, 420):
        fail("menu_again.png: the second start does not show the Axis and the level of the first")
    if differs(pictures["prefs"], pictures["prefs_again"], 350, 100, 460, 130):
        fail("prefs_again.png: the scroll speed of the first run is not shown")
    print("ok: menu, toggles, level, credits, options and preferences, kept over a restart")


if __name__ == "__main__":
    main()
