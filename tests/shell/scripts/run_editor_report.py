#!/usr/bin/env python3
"""The commander's report from the scenario editor (see editor_report.txt):
the Locations tab's views, filters, hex cell and name cell, then the Units tab filtered
to one HQ (the units arriving later are not listed) and the editor functions panel's RESUPPLY, MAX TOE and DL; the
scenario is saved. This checks the screenshots and the saved scenario:
exactly the units under the filtered HQ carry MAX TOE 60 and detection 3,
with their supplies at their needs; then the tool's newgame starts it and
three turns are played with the game's checks, the units keeping MAX TOE 60.

usage: run_editor_report.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare  # noqa: E402
from run_editor import SCENARIO, UNIT_SIZE, UNITS, blocks  # noqa: E402

OB_SIZE, OBS = 324, 1024


def units_of(path):
    b = blocks(path)
    return b[UNIT_SIZE * UNITS], b[OB_SIZE * OBS]


def field(units, i, fmt, offset):
    return struct.unpack_from(fmt, units, i * UNIT_SIZE + offset)[0]


def text(data, offset):
    return data[offset:offset + 40].split(b"\0")[0]


def hq_text(units, obs, hq):
    """The name and suffix the HQ-name filter compares."""
    ob = field(units, hq, "<h", 388)
    return text(units, hq * UNIT_SIZE + 432) + text(obs, ob * OB_SIZE + 178)


def marked(units):
    return {i for i in range(1, UNITS)
            if field(units, i, "<h", 388) > 0 and units[i * UNIT_SIZE + 572] == 60 and
            units[i * UNIT_SIZE + 541] == 3}


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    scen = os.path.join(data, "dat", "scen")
    start_units, _ = units_of(os.path.join(scen, "border41.scn"))
    before = marked(start_units)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("locations_storage", "locations_industry", "locations_captured", "locations_filters",
             "locations_to_map", "locations_again", "locations_name_to_editor", "units_tab", "units_one_hq", "editor_functions", "resupply_values", "resupplied",
             "max_toe", "detection", "back_in_editor", "saved")
    p = load_shots(shots, names)
    steps = [("locations_storage", "locations_industry", (0, 100, 1024, 300)),
             ("locations_industry", "locations_captured", (0, 60, 1024, 768)),
             ("locations_captured", "locations_filters", (0, 60, 1024, 768)),

             ("units_tab", "units_one_hq", (0, 60, 1024, 768)),
             ("units_one_hq", "editor_functions", (256, 150, 756, 670)),
             ("editor_functions", "resupply_values", (600, 290, 700, 365))]
    for a, b, box in steps:
        if differs(p[a], p[b], box, step=1) < 20:
            fail("%s.png: nothing changed after %s.png" % (b, a))
    if differs(p["locations_filters"], p["locations_to_map"], (0, 140, 1024, 680), step=4) < 5000:
        fail("locations_to_map.png: the hex cell did not lead to the map")
    if differs(p["locations_filters"], p["locations_again"], (0, 0, 1024, 768), step=4) > 200:
        fail("locations_again.png: 'c' did not bring the Locations tab back as it was")
    if differs(p["locations_again"], p["locations_name_to_editor"], (0, 0, 1024, 768), step=4) < 5000:
        fail("locations_name_to_editor.png: the name did not open the editor's Locations tab")

    saved = os.path.join(scen, SCENARIO + ".scn")
    if not os.path.exists(saved):
        fail("SAVE SCENARIO wrote no '%s'" % saved)
    units, obs = units_of(saved)
    changed = marked(units) - before
    if not changed:
        fail("no unit of the saved scenario carries MAX TOE 60 and detection 3")
    hqs = {hq_text(units, obs, field(units, i, "<h", 530)) for i in changed}
    if len(hqs) != 1:
        fail("the marked units stand under %d different HQ names, not one" % len(hqs))
    name = hqs.pop()
    expected = {i for i in range(1, UNITS)
                if field(units, i, "<h", 388) > 0 and field(units, i, "<h", 384) == 1 and
                field(units, i, "<h", 516) <= 0 and
                units[i * UNIT_SIZE + 432] != 0 and 0 < field(units, i, "<h", 530) < UNITS and
                hq_text(units, obs, field(units, i, "<h", 530)) == name}
    if changed != expected:
        fail("the units marked %s are not the units under '%s' %s" % (sorted(changed), name, sorted(expected)))
    for i in changed:
        if field(units, i, "<i", 404) != field(units, i, "<i", 408):
            fail("unit %d was not resupplied to its need" % i)

    game = os.path.join(work, "G.sav")
    r = subprocess.run([tool, "newgame", "--data", data, SCENARIO, game], capture_output=True, text=True)
    if r.returncode != 0:
        fail("newgame from the saved scenario: %s" % r.stderr)
    out = os.path.join(work, "OUT")
    r = subprocess.run([tool, "play", "--data", data, game, "--turns", "3", "--out", out, "--seed", "3", "--check"],
                       capture_output=True, text=True, timeout=400)
    if r.returncode != 0:
        fail("three turns of the saved scenario: %s" % (r.stderr or r.stdout)[-400:])
    played, _ = units_of(out)
    kept = [i for i in changed if field(played, i, "<h", 388) > 0 and played[i * UNIT_SIZE + 572] != 60]
    if kept:
        fail("units %s lost MAX TOE 60 in play" % kept)
    print("ok: the Locations tab, the editor functions on one HQ's units, the save; the scenario plays")


if __name__ == "__main__":
    main()
