#!/usr/bin/env python3
"""Supplies dropped from the air (see air_supply_drop.txt): the game starts
the sample scenario with both sides played by people and takes its own
screenshots.

In the Soviet turn, in air transport mode (7), a right click with shift
held on the Soviet stack furthest from its supply network lists the groups
of the Soviet air bases in reach; the player selects them all and launches
the drop: the combat screen covers the map with the tons dropped, a
transport group has flown and the saved game passes the tool's check.

The player picks the groups rather than leaving it to the plain right
click: that one flags listed groups only until the mission has the planes
it wants, and a level bomber group at a base that holds transports counts
as airlift too. Which of the two comes first is down to the rolls of the
listing, so the plain click may send the bombers alone.

usage: run_air_supply_drop.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, fill_script, load_shots, prepare, run_scenario, tool_answer  # noqa: E402
from run_air_transfer import centre_point, centred, num, tables  # noqa: E402
from run_reorganise import JUMP_LEFT, JUMP_TOP  # noqa: E402

# The top of the map window that the combat screen covers: the mode's reach
# shading changes the rest of the map as well, with or without a drop.
COMBAT_TOP = (0, 140, 820, 280)
# The group list over the map, and its SELECT ALL and LAUNCH links.
GROUP_LIST = (90, 150, 640, 600)
SELECT_ALL, LAUNCH = (345, 671), (337, 651)
SOVIET, AIR_BASE = 2, 5
TRANSPORT = 8


def stocks_after_supply(tool, data, save, work):
    """unit id -> (supply distance, supply, supply need, ammunition,
    ammunition need) of the Soviet units after the side's supply phases, as
    the tool reports them."""
    r = tool_answer(tool, ["supply", "--data", data, save, str(SOVIET), "--after-phase", "2"], data, work)
    if r.returncode != 0:
        fail("orvane-tool supply: %s" % r.stderr)
    out = {}
    for line in r.stdout.splitlines():
        m = re.match(r"\s*(\d+)\s+.{32}\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*$", line)
        if m:
            v = [int(g) for g in m.groups()]
            out[v[0]] = (v[1], v[2], v[3], v[4], v[5])
    return out


def choose(t, stocks):
    """The hex of the Soviet stack furthest from its supply network that
    wants supplies, and the transport groups of the Soviet bases."""
    units, groups, aircraft = t["unit"], t["airgroup"], t["aircraft"]
    transports = [gid for gid, g in groups.items()
                  if num(g, "airType") > 0 and num(g, "delay") < 1
                  and num(aircraft[num(g, "airType")], "type") == TRANSPORT
                  and num(units[num(g, "base")], "player") == SOVIET]
    if not transports:
        fail("the sample holds no Soviet transport group")
    best = None
    for uid, u in units.items():
        if num(u, "player") != SOVIET or num(u, "hq") != 0 or num(u, "x") <= 0 or uid not in stocks:
            continue
        x, y = num(u, "x"), num(u, "y")
        far, sup, need, _, _ = stocks[uid]
        if sup >= need or not centred(x, y):
            continue
        if best is None or far > best[0]:
            best = (far, x, y)
    if best is None:
        fail("the sample holds no Soviet combat unit short of supplies")
    return best[1], best[2], transports


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "none"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    before = tables(tool, data, start, work, "start")
    stocks = stocks_after_supply(tool, data, start, work)
    x, y, transports = choose(before, stocks)
    script = fill_script(script, os.path.join(work, os.path.basename(script)),
                         {"JUMP": "%d %d" % (JUMP_LEFT + x, JUMP_TOP + y), "STACK": "%d %d" % centre_point(y),
                          "SELECT_ALL": "%d %d" % SELECT_ALL, "LAUNCH": "%d %d" % LAUNCH})
    run_scenario(orvane, data, script, shots, "none")
    p = load_shots(shots, ("drop_mode", "drop_list", "drop_flown"))
    listed = differs(p["drop_mode"], p["drop_list"], GROUP_LIST, 4)
    if listed < 2000:
        fail("drop_list.png: no group list over the map (%d points changed)" % listed)
    shown = differs(p["drop_mode"], p["drop_flown"], COMBAT_TOP, 4)
    if shown < 2000:
        fail("drop_flown.png: no combat screen over the map (%d points changed)" % shown)

    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    r = subprocess.run([tool, "check", "--data", data, quick], capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool check QuickSave.sav: %s%s" % (r.stdout, r.stderr))
    after = tables(tool, data, quick, work, "quick")
    flew = [g for g in transports if num(after["airgroup"][g], "traveled") > 0]
    if not flew:
        fail("no Soviet transport group has flown")
    print("shots in %s: supplies dropped at (%d, %d) by %d transport groups" % (shots, x, y, len(flew)))


if __name__ == "__main__":
    main()
