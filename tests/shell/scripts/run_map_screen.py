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
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, run_game  # noqa: E402


def differs(a, b, x0, y0, x1, y1, step=4):
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    run_game(orvane, data, script, shots, timeout=400)
    pictures = load_shots(shots, ("map", "map_zoom_in", "map_zoom_out", "map_arrows", "map_jump", "map_edge"))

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
