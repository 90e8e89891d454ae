#!/usr/bin/env python3
"""An air group transferred from the map (see air_transfer.txt): the game
starts the sample scenario with both sides played by people and takes its
own screenshots.

In the Axis turn, in transfer mode (6), a left click on a German air base
lists its groups beside the map, a click on the first group's toggle picks
it (its mark shows in the list) and a right click on another German air
base (after the jump map has centred the view on it) moves it there: the
column beside the map is left empty and the saved game holds the group at that
base, its plane and pilot counts agreeing (the tool's check).

usage: run_air_transfer.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import csv
import glob
import os
import string
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare, run_scenario, tool_answer  # noqa: E402
from run_air_strikes import hex_distance  # noqa: E402
from run_reorganise import CENTRE_X, CENTRE_Y, HEX, JUMP_LEFT, JUMP_TOP  # noqa: E402

# The list of the picked base's groups beside the map, the first row's
# toggle button and the mark it shows when the group is picked.
LIST = (824, 145, 1024, 600)
TOGGLE = (1024 - 205, 165)
FIRST_TOGGLE = (805, 150, 840, 190)
AXIS, AIR_BASE = 1, 5
# Hexes the view can centre on.
CENTRE_BOX = (HEX // 2 + 1, 169, 7, 129)


def tables(tool, data, save, work, tag):
    """The units, air groups and aircraft types of a saved game, as rows of
    the tool's CSV export keyed by id."""
    folder = os.path.join(data, "dat", "CSV")
    for old in glob.glob(os.path.join(folder, "*.csv")):
        os.remove(old)
    r = tool_answer(tool, ["csv-export", "--data", data, save, "--name", tag], data, work)
    if r.returncode != 0:
        fail("orvane-tool csv-export %s: %s" % (save, r.stderr))
    out = {}
    for kind in ("unit", "airgroup", "aircraft"):
        with open(os.path.join(folder, "%s_%s.csv" % (tag, kind)), newline="", encoding="latin-1") as f:
            rows = [row for row in csv.DictReader(f) if row.get("id")]
        out[kind] = {int(row["id"]): row for row in rows}
    return out


def num(row, key):
    return int(row[key])


def centred(x, y):
    x0, x1, y0, y1 = CENTRE_BOX
    return x0 <= x <= x1 and y0 <= y <= y1


def centre_point(y):
    """The screen point of the hex the jump map has centred the view on."""
    return CENTRE_X - HEX // 2 + (HEX // 2 if y % 2 else 0), CENTRE_Y + HEX // 2


def choose(t):
    """(group, destination base): the first group listed at a German base
    that may send groups (not frozen, with moves left), and another German
    base that takes every class with room for it, both where the view can
    centre on them."""
    units, groups, aircraft = t["unit"], t["airgroup"], t["aircraft"]
    german_bases = {i: u for i, u in units.items()
                    if num(u, "hq") == AIR_BASE and num(u, "player") == AXIS and num(u, "x") > 0}
    per_base = {}
    for g in groups.values():
        if num(g, "airType") > 0:
            per_base[num(g, "base")] = per_base.get(num(g, "base"), 0) + 1
    senders = [b for b, u in german_bases.items() if num(u, "frozen") == 0 and num(u, "move") > 0
               and "Reserve" not in u["name"] and centred(num(u, "x"), num(u, "y"))]
    takers = [b for b, u in german_bases.items() if num(u, "guards") == 5 and "Reserve" not in u["name"]
              and per_base.get(b, 0) < 9 and centred(num(u, "x"), num(u, "y"))]
    for src in senders:
        sx, sy = num(units[src], "x"), num(units[src], "y")
        first = min((gid for gid, g in groups.items() if num(g, "base") == src and num(g, "airType") > 0),
                    default=0)
        if first == 0 or num(groups[first], "traveled") != 0:
            continue
        rng = num(aircraft[num(groups[first], "airType")], "range")
        for dest in takers:
            dx, dy = num(units[dest], "x"), num(units[dest], "y")
            if (dx, dy) != (sx, sy) and rng >= 10 * hex_distance((sx, sy), (dx, dy)):
                return first, dest
    fail("the sample holds no German air base whose first group can move to another base")


def fill(script, work, t, group, dest):
    units, groups = t["unit"], t["airgroup"]
    base = num(groups[group], "base")
    bx, by = num(units[base], "x"), num(units[base], "y")
    dx, dy = num(units[dest], "x"), num(units[dest], "y")
    values = {"BASE_JUMP": "%d %d" % (JUMP_LEFT + bx, JUMP_TOP + by),
              "BASE": "%d %d" % centre_point(by),
              "TOGGLE": "%d %d" % TOGGLE,
              "DEST_JUMP": "%d %d" % (JUMP_LEFT + dx, JUMP_TOP + dy),
              "DEST": "%d %d" % centre_point(dy)}
    with open(script) as f:
        text = string.Template(f.read()).substitute(values)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    return filled


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "none"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    before = tables(tool, data, start, work, "start")
    group, dest = choose(before)
    script = fill(script, work, before, group, dest)
    run_scenario(orvane, data, script, shots, "none")
    p = load_shots(shots, ("transfer_mode", "transfer_list", "transfer_picked", "transfer_done"))
    listed = differs(p["transfer_mode"], p["transfer_list"], LIST, 2)
    if listed < 500:
        fail("transfer_list.png: no groups listed beside the map (%d points changed)" % listed)
    picked = differs(p["transfer_list"], p["transfer_picked"], FIRST_TOGGLE, 1)
    if picked < 20:
        fail("transfer_picked.png: the first group's toggle shows no mark (%d points changed)" % picked)
    # After the order the column beside the map is an empty panel: one colour
    # where the list was.
    x0, y0, x1, y1 = LIST
    colours = {}
    for y in range(y0, y1, 2):
        for x in range(x0 + 10, x1 - 10, 2):
            c = p["transfer_done"][y][x]
            colours[c] = colours.get(c, 0) + 1
    plain = max(colours.values()) * 100 // sum(colours.values())
    if plain < 97:
        fail("transfer_done.png: groups still listed beside the map (%d%% of the column one colour)" % plain)

    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    r = subprocess.run([tool, "check", "--data", data, quick], capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool check QuickSave.sav: %s%s" % (r.stdout, r.stderr))
    after = tables(tool, data, quick, work, "quick")
    g0, g1 = before["airgroup"][group], after["airgroup"][group]
    if num(g1, "base") != dest:
        fail("group %s is based at unit %s after the transfer, not at %d" % (g0["name"], g1["base"], dest))
    print("shots in %s: %s moved from %s to %s" % (shots, g0["name"], before["unit"][num(g0, "base")]["name"],
                                                  before["unit"][dest]["name"]))


if __name__ == "__main__":
    main()
