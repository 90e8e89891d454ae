#!/usr/bin/env python3
"""The sample scenario's map at two zooms: the game runs twice on a generated
data folder from an input script, the second time with the starting zoom
preference changed in its settings file, and takes its own screenshots;
this checks that the terrain fills the map window at both zooms and that
the two pictures differ.

usage: run_map_paint.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, read_settings, run_game, write_settings  # noqa: E402

PREF_START_ZOOM = 31  # word of tevpref.dat: zoom / 2000


def set_start_zoom(data, level):
    words = read_settings(data, "tevpref.dat")
    words[PREF_START_ZOOM] = level
    write_settings(data, "tevpref.dat", words)


def terrain_share(rows):
    """The share of the map window (below the 135-pixel band, left of the
    side column) that is neither black nor the dark blue beyond the map."""
    seen = total = 0
    for y in range(140, 760, 4):
        for x in range(0, 800, 4):
            r, g, b = rows[y][x]
            total += 1
            if r + g + b > 120:
                seen += 1
    return seen / total


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    run_game(orvane, data, script, shots, timeout=400)
    os.replace(os.path.join(shots, "map.png"), os.path.join(shots, "map_zoom_10000.png"))
    set_start_zoom(data, 2)
    run_game(orvane, data, script, shots, timeout=400)
    os.replace(os.path.join(shots, "map.png"), os.path.join(shots, "map_zoom_4000.png"))

    names = ("map_zoom_10000", "map_zoom_4000")
    loaded = load_shots(shots, names)
    pictures = [loaded[name] for name in names]
    for name, rows in zip(names, pictures):
        share = terrain_share(rows)
        if share < 0.5:
            fail("%s.png: the terrain covers only %.0f%% of the map window" % (name, share * 100))
    if all(pictures[0][y][x] == pictures[1][y][x] for y in range(140, 760, 8) for x in range(0, 800, 8)):
        fail("the two zooms show the same picture")
    print("ok")


if __name__ == "__main__":
    main()
