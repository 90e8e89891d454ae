#!/usr/bin/env python3
"""Air strikes ordered from the map (see air_strikes.txt): the game starts
the sample scenario with both sides played by people and takes its own
screenshots.

In the Axis turn the view is centred on the Soviet stack nearest to a
German air base; in ground attack mode a right click on it flies a ground
attack whose combat screen covers the map; in airfield attack mode 'a'
flies the automatic airfield attacks, whose first combat screen is shot.
The game saved at the end holds no
plane still in flight and its plane and pilot counts agree (the tool's
check).

usage: run_air_strikes.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, run_scenario, tool_answer  # noqa: E402
from run_reorganise import HEX, differs, fill_script, side_units  # noqa: E402

# The map window left of the panel column.
MAP = (0, 40, 820, 600)


def hex_distance(a, b):
    """Distance of two hexes in offset rows (odd rows half a hex on)."""
    def cube(x, y):
        q = x - (y - (y & 1)) // 2
        return q, y, -q - y
    (ax, ay, az), (bx, by, bz) = cube(*a), cube(*b)
    return max(abs(ax - bx), abs(ay - by), abs(az - bz))


def target_stack(tool, data, work):
    """The hex of the Soviet division nearest to a German air base, where
    the view can centre on it."""
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "none"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    bases = [(x, y) for name, x, y in side_units(tool, data, start, 1, work) if name.endswith("Air Base")]
    if not bases:
        fail("the sample holds no German air base")
    best = None
    for name, x, y in side_units(tool, data, start, 2, work):
        if not name.endswith("Division") or not (HEX // 2 < x < 170 and 6 < y < 130):
            continue
        d = min(hex_distance((x, y), b) for b in bases)
        if best is None or d < best[0]:
            best = (d, x, y, name)
    if best is None:
        fail("the sample holds no Soviet division in reach")
    return best


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    distance, x, y, division = target_stack(tool, data, work)
    script = fill_script(script, work, x, y)
    run_scenario(orvane, data, script, shots, "none")
    names = ("ground_mode", "ground_attack", "ground_after", "airfield_mode", "airfield_attack", "airfield_after")
    p = load_shots(shots, names)
    shown = differs(p["ground_mode"], p["ground_attack"], MAP, 4)
    if shown < 3000:
        fail("ground_attack.png: no combat screen over the map (%d points changed)" % shown)
    shown = differs(p["airfield_mode"], p["airfield_attack"], MAP, 4)
    if shown < 3000:
        fail("airfield_attack.png: 'a' flew no airfield attack (%d points changed)" % shown)
    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    r = subprocess.run([tool, "check", "--data", data, quick], capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool check QuickSave.sav: %s%s" % (r.stdout, r.stderr))
    print("shots in %s: ground attack on %s at (%d, %d), %d hexes from a German air base; airfield attacks"
          % (shots, division, x, y, distance))


if __name__ == "__main__":
    main()
