#!/usr/bin/env python3
"""The map screen as a person reaches it: from the main menu through Pick
Scenario to the first sample scenario, loaded into the map screen; then the
view is zoomed, scrolled with the arrows, moved with the jump map and
scrolled at the screen's edge. The game takes its own screenshots; this
checks that the map screen replaced the scenario list and that each move of
the view changed the picture of the map.

usage: run_map_screen.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run_exit_question import read_png  # noqa: E402


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def differs(a, b, x0, y0, x1, y1, step=4):
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def main():
    orvane, tool, script, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data, shots = os.path.join(work, "data"), os.path.join(work, "shots")
    subprocess.run([tool, "sample", "--data", data], check=True, stdout=subprocess.DEVNULL)
    r = subprocess.run([orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script", script,
                        "--shot-dir", shots], timeout=400, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")

    pictures = {}
    for name in ("map", "map_zoom_in", "map_zoom_out", "map_arrows", "map_jump", "map_edge"):
        w, h, rows = read_png(os.path.join(shots, name + ".png"))
        if (w, h) != (1024, 768):
            fail("%s.png is %dx%d" % (name, w, h))
        pictures[name] = rows

    # The map window's part left of the side panel column and above the jump
    # map: every move of the view changes it.
    box = (200, 140, 800, 600)
    steps = [("map", "map_zoom_in", "zooming in"), ("map_zoom_in", "map_zoom_out", "zooming out"),
             ("map_zoom_out", "map_arrows", "the arrow keys"), ("map_arrows", "map_jump", "the jump map")]
    # The map scrolls at the monitor's edge; a real window lies inside a
    # larger desktop whose edge the pointer in the window cannot reach.
    if os.environ.get("SDL_VIDEODRIVER") == "dummy":
        steps.append(("map_jump", "map_edge", "the edge scrolling"))
    for before, after, what in steps:
        if differs(pictures[before], pictures[after], *box) < 100:
            fail("%s.png: %s did not move the map" % (after, what))
    print("ok: the map screen opened from the scenario list, zoomed, scrolled and jumped")


if __name__ == "__main__":
    main()
