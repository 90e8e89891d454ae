#!/usr/bin/env python3
"""The sample scenario's map at two zooms: the game runs twice on a generated
data folder from an input script, the second time with the starting zoom
preference changed in its settings file, and takes its own screenshots;
this checks that the terrain fills the map window at both zooms and that
the two pictures differ.

usage: run_map_paint.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_exit_question import read_png  # noqa: E402

PREF_START_ZOOM = 31  # word of tevpref.dat: zoom / 2000


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def run(orvane, data, script, shots):
    r = subprocess.run([orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script", script,
                        "--shot-dir", shots], timeout=400, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")


def set_start_zoom(data, level):
    path = os.path.join(data, "dat", "save", "tevpref.dat")
    with open(path, "rb") as f:
        words = list(struct.unpack("<200i", f.read()))
    words[PREF_START_ZOOM] = level
    with open(path, "wb") as f:
        f.write(struct.pack("<200i", *words))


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
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data, shots = os.path.join(work, "data"), os.path.join(work, "shots")
    subprocess.run([tool, "sample", "--data", data], check=True, stdout=subprocess.DEVNULL)
    run(orvane, data, script, shots)
    os.replace(os.path.join(shots, "map.png"), os.path.join(shots, "map_zoom_10000.png"))
    set_start_zoom(data, 2)
    run(orvane, data, script, shots)
    os.replace(os.path.join(shots, "map.png"), os.path.join(shots, "map_zoom_4000.png"))

    pictures = []
    for name in ("map_zoom_10000", "map_zoom_4000"):
        w, h, rows = read_png(os.path.join(shots, name + ".png"))
        if (w, h) != (1024, 768):
            fail("%s.png is %dx%d" % (name, w, h))
        share = terrain_share(rows)
        if share < 0.5:
            fail("%s.png: the terrain covers only %.0f%% of the map window" % (name, share * 100))
        pictures.append(rows)
    if all(pictures[0][y][x] == pictures[1][y][x] for y in range(140, 760, 8) for x in range(0, 800, 8)):
        fail("the two zooms show the same picture")
    print("ok")


if __name__ == "__main__":
    main()
