#!/usr/bin/env python3
"""A new Soviet unit formed with Shift+B (see hq_build.txt): the game starts
the sample scenario with the Axis side played by the computer and takes its
own screenshots.

In the Soviet turn the hex of the sample's built-up Soviet town is
selected; Shift+B shows the build panel at the left of the map, its first
row forms a rifle brigade: the hex list at the right edge changes, the
admin points in the command bar fall, and the game saved at the end holds
the brigade in the town's hex.

usage: run_hq_build.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import csv
import glob
import os
import shutil
import string
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, run_scenario, tool_answer  # noqa: E402
from run_reorganise import ADMIN, differs, glyphs, names_at, soviet_units  # noqa: E402
from run_unit_panel import Game, points  # noqa: E402

# The build panel (layout pixels): its list from (110, 230) and its first
# row's name, one line of font 2 below the column titles' line.
PANEL = (100, 150, 430, 620)
FIRST_ROW = "140 245"
# The hex unit list at the right edge of the map.
HEX_LIST = (824, 145, 1024, 345)
TERRAIN_URBAN, TERRAIN_HEAVY_URBAN = 9, 10
HEX_SIZE, MAP_DIM = 64, 300


def soviet_town(tool, data, work):
    """(x, y, name) of the Soviet location of the Soviet nation standing on a
    built-up hex, from the scenario as the tool starts it."""
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "axis"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    game = Game(start)
    export = os.path.join(work, "export")
    shutil.copytree(os.path.join(data, "dat"), os.path.join(export, "dat"), ignore=shutil.ignore_patterns("art"))
    r = tool_answer(tool, ["csv-export", "--data", export, start], export, work)
    if r.returncode != 0:
        fail("orvane-tool csv-export: %s" % r.stderr)
    found = glob.glob(os.path.join(export, "dat", "CSV", "*_city.csv"))
    if len(found) != 1:
        fail("csv-export wrote no location table")
    with open(found[0], newline="", encoding="cp1252") as f:
        for row in csv.DictReader(f):
            x, y = int(row["x"]), int(row["y"])
            if row["player"] != "2" or row["nat"] != "12":
                continue
            i = (x * MAP_DIM + y) * HEX_SIZE
            terrain = int.from_bytes(game.hexes[i:i + 4], "little")
            if terrain in (TERRAIN_URBAN, TERRAIN_HEAVY_URBAN):
                return x, y, row["name"]
    fail("the sample holds no built-up Soviet town")


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    x, y, town = soviet_town(tool, data, work)
    jump, hex_point = points(x, y)
    with open(script) as f:
        text = string.Template(f.read()).substitute(JUMP=jump, HEX=hex_point, FIRST_ROW=FIRST_ROW)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    run_scenario(orvane, data, filled, shots, "axis")
    p = load_shots(shots, ("build_hex", "build_panel", "build_formed"))

    shown = differs(p["build_hex"], p["build_panel"], PANEL)
    if shown < 2000:
        fail("build_panel.png: no build panel at the left of the map (%d points changed)" % shown)
    listed = differs(p["build_panel"], p["build_formed"], HEX_LIST)
    if listed < 500:
        fail("build_formed.png: the hex list did not change (%d points changed)" % listed)
    if glyphs(p["build_panel"], ADMIN) == glyphs(p["build_formed"], ADMIN):
        fail("build_formed.png: the admin points did not change")

    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    stack = names_at(soviet_units(tool, data, quick), x, y)
    if not any(n.endswith("Rifle Brigade") for n in stack):
        fail("the saved game's hex (%d, %d) of %s holds %s, no Rifle Brigade" % (x, y, town, stack))
    print("shots in %s: %s selected, the build panel, the brigade formed (%s)" % (shots, town, ", ".join(stack)))


if __name__ == "__main__":
    main()
