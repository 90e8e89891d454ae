#!/usr/bin/env python3
"""The editor's Units and TOE(OB) tabs from an input script (see
editor_units.txt): a unit arriving in two turns is found, its morale typed,
its HHQ, an element slot and its arrival hex picked, the withdrawal list
shown; a formation type gets a QTY and an element; the scenario is saved.
This checks the screenshots and the saved scenario, then that it plays: the
tool's newgame starts it, four turns are played with the game's checks, and
the edited unit has its morale and stands at or beside the picked hex.

usage: run_editor_units.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare  # noqa: E402
from run_editor import CENTRE_X, CENTRE_Y, CITIES, CITY_SIZE, HEX_SIZE, SCENARIO, UNIT_SIZE, UNITS, \
    blocks, differs  # noqa: E402
from editor_layout import ELEMENT_PICK, ELEMENT_PICK_TOP, HQ_PICK, PICK_FIND, UNIT_ARRIVAL_LINE, UNIT_HHQ, \
    UNIT_MORALE_LINE, UNIT_WITHDRAWAL_LIST_LINE, ob_record_top, point, row_box, slot_top, unit_centre_top  # noqa: E402

OB_SIZE, OBS = 324, 1024
ELEM_SIZE, ELEMS = 316, 4096
MORALE = 77
SLOT = 12  # the first empty slot of the unit the script fills
OB = 1  # the formation type the script edits: the TOE(OB) list's second row
UNIT_VALUE_X = 545
# The points the script clicks (see editor_layout.py): the unit's values,
# its element slot, the pick lists' FIND and PICK, the TOE(OB) tab's row and
# its first slot's QTY.
POINTS = {"MORALE": point(UNIT_VALUE_X, unit_centre_top(UNIT_MORALE_LINE)), "HHQ": UNIT_HHQ,
          "ARRIVAL": point(UNIT_VALUE_X, unit_centre_top(UNIT_ARRIVAL_LINE)),
          "WITHDRAWAL_LIST": point(405, unit_centre_top(UNIT_WITHDRAWAL_LIST_LINE)), "SLOT": point(15, slot_top(SLOT)),
          "FIND": PICK_FIND, "HQ_PICK": HQ_PICK, "ELEMENT_PICK": ELEMENT_PICK, "OB_ROW": point(700, ob_record_top(OB)),
          "OB_QTY": point(62, slot_top(0))}
TERRAIN_WATER = 2


def text(data, offset, size):
    return data[offset:offset + size].split(b"\0")[0].decode("latin-1")


class Scenario:
    def __init__(self, path):
        b = blocks(path)
        self.units, self.obs, self.elems = b[UNIT_SIZE * UNITS], b[OB_SIZE * OBS], b[ELEM_SIZE * ELEMS]
        self.cities, self.hexes = b[4 + CITY_SIZE * CITIES], b[300 * 300 * HEX_SIZE]

    def unit(self, i, fmt, offset):
        return struct.unpack_from(fmt, self.units, i * UNIT_SIZE + offset)[0]

    def unit_text(self, i):
        ob = self.unit(i, "<h", 388)
        return "%s %s" % (text(self.units, i * UNIT_SIZE + 432, 40), text(self.obs, ob * OB_SIZE + 178, 40))

    def slot(self, i, s):
        return struct.unpack_from("<hh", self.units, i * UNIT_SIZE + s * 12)

    def elem_name(self, e):
        return text(self.elems, e * ELEM_SIZE, 40)


def unique(needle, texts):
    """The needle is in exactly one of the texts (any case)."""
    n = needle.lower()
    return sum(1 for t in texts if n in t.lower()) == 1


def pick(s):
    unit_texts = [s.unit_text(i) for i in range(UNITS)]
    city_texts = [text(s.cities, 4 + k * CITY_SIZE, 40) for k in range(2000)]
    unit = None
    for i in range(1, UNITS):
        if s.unit(i, "<h", 384) == 1 and s.unit(i, "<h", 388) > 0 and s.unit(i, "<h", 516) == 2 and \
                s.unit(i, "<h", 528) == 0 and s.unit(i, "<i", 564) > 0 and s.slot(i, SLOT)[0] == 0 and \
                all(s.slot(i, k)[0] == 0 for k in range(SLOT, 32)) and unique(unit_texts[i], unit_texts):
            unit = i
            break
    if unit is None:
        fail("the sample scenario has no Axis unit arriving in two turns with a free slot 12")
    hq = None
    for i in range(1, UNITS):
        if s.unit(i, "<h", 384) == 1 and s.unit(i, "<h", 528) in (3, 4) and i != s.unit(unit, "<h", 530) and \
                unique(unit_texts[i], unit_texts + city_texts):
            hq = i
            break
    if hq is None:
        fail("the sample scenario has no Axis corps or army HQ with a name of its own")
    names = [s.elem_name(e) for e in range(ELEMS)]
    german = [e for e in range(1, ELEMS) if struct.unpack_from("<h", s.elems, e * ELEM_SIZE + 46)[0] == 1 and
              names[e] and unique(names[e], names)]
    if len(german) < 2:
        fail("the sample data has no two German elements with names of their own")
    return unit, hq, german[-1], german[-2]


def filled(script, work, values):
    with open(script) as f:
        body = f.read()
    for name, value in values.items():
        body = body.replace("@%s@" % name, str(value))
    out = os.path.join(work, "editor_units_filled.txt")
    with open(out, "w") as f:
        f.write(body)
    return out


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    scen = os.path.join(data, "dat", "scen")
    start = Scenario(os.path.join(scen, "border41.scn"))
    unit, hq, element, ob_element = pick(start)
    old_arrival = (start.unit(unit, "<i", 564), start.unit(unit, "<i", 568))
    values = {"UNIT": start.unit_text(unit), "HQ": start.unit_text(hq), "ELEMENT": start.elem_name(element),
              "OBELEMENT": start.elem_name(ob_element), "AX": CENTRE_X + 120, "AY": CENTRE_Y, **POINTS}
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script",
            filled(script, work, values), "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("units_tab", "unit_found", "morale_typed", "hq_list", "hq_found", "hq_picked", "element_list",
             "element_found", "element_picked", "arrival_map", "arrival_picked", "withdrawal_list",
             "back_from_withdrawals", "toe_tab", "toe_qty", "toe_element_list", "toe_element_picked", "saved")
    p = load_shots(shots, names)
    steps = [("units_tab", "unit_found", (0, 45, 640, 120)),
             ("unit_found", "morale_typed", row_box(540, 640, unit_centre_top(UNIT_MORALE_LINE))),
             ("morale_typed", "hq_list", (0, 0, 1024, 768)), ("hq_list", "hq_found", (0, 45, 640, 290)),
             ("hq_found", "hq_picked", (0, 0, 1024, 768)), ("hq_picked", "element_list", (0, 0, 1024, 768)),
             ("element_list", "element_found", row_box(300, 640, ELEMENT_PICK_TOP)),
             ("element_found", "element_picked", (0, 0, 1024, 768)),
             ("element_picked", "arrival_map", (0, 0, 1024, 768)),
             ("arrival_picked", "withdrawal_list", (0, 0, 1024, 768)),
             ("toe_tab", "toe_qty", row_box(55, 100, slot_top(0))), ("toe_qty", "toe_element_list", (0, 0, 1024, 768))]
    for a, b, box in steps:
        if differs(p[a], p[b], box, step=1) < 20:
            fail("%s.png: nothing changed after %s.png" % (b, a))
    if differs(p["back_from_withdrawals"], p["arrival_picked"], (0, 45, 1024, 768)) > 50:
        fail("back_from_withdrawals.png: the list did not go back to the Units tab as it was")
    if differs(p["back_from_withdrawals"], p["toe_tab"], (20, 18, 900, 44), step=1) < 20:
        fail("toe_tab.png: the TOE(OB) tab did not open")

    saved = os.path.join(scen, SCENARIO + ".scn")
    if not os.path.exists(saved):
        fail("SAVE SCENARIO wrote no '%s'" % saved)
    s = Scenario(saved)
    got = {"morale": s.unit(unit, "<h", 416), "hhq": s.unit(unit, "<h", 530), "slot": s.slot(unit, SLOT)[0]}
    want = {"morale": MORALE, "hhq": hq, "slot": element}
    if got != want:
        fail("the saved unit %d has %s, not %s" % (unit, got, want))
    arrival = (s.unit(unit, "<i", 564), s.unit(unit, "<i", 568))
    terrain = struct.unpack_from("<i", s.hexes, (arrival[0] * 300 + arrival[1]) * HEX_SIZE)[0]
    if arrival == old_arrival or arrival[0] <= 0 or terrain == TERRAIN_WATER:
        fail("the saved arrival hex %s is not a new land hex (it was %s)" % (arrival, old_arrival))
    ob = struct.unpack_from("<32h32h", s.obs, OB * OB_SIZE)
    if ob[32] != 7 or ob[SLOT] != ob_element:
        fail("the saved formation type %d has QTY %d and element %d in slots 0 and 12, not 7 and %d" %
             (OB, ob[32], ob[SLOT], ob_element))

    game = os.path.join(work, "G.sav")
    r = subprocess.run([tool, "newgame", "--data", data, SCENARIO, game], capture_output=True, text=True)
    if r.returncode != 0:
        fail("newgame from the saved scenario: %s" % r.stderr)
    if Scenario(game).unit(unit, "<h", 416) != MORALE:
        fail("the new game's unit %d has morale %d, not %d" % (unit, Scenario(game).unit(unit, "<h", 416), MORALE))
    out = os.path.join(work, "OUT")
    r = subprocess.run([tool, "play", "--data", data, game, "--turns", "4", "--out", out, "--seed", "3", "--check"],
                       capture_output=True, text=True, timeout=400)
    if r.returncode != 0:
        fail("four turns of the saved scenario: %s" % (r.stderr or r.stdout)[-400:])
    g = Scenario(out)
    at = (g.unit(unit, "<i", 392), g.unit(unit, "<i", 396))
    if g.unit(unit, "<h", 516) > 0 or abs(at[0] - arrival[0]) > 2 or abs(at[1] - arrival[1]) > 2:
        fail("after four turns unit %d stands at %s with delay %d, not at or beside %s" %
             (unit, at, g.unit(unit, "<h", 516), arrival))
    print("ok: unit %d found, its morale, HHQ %d, element %d and arrival %s set and saved; it arrived at %s" %
          (unit, hq, element, arrival, at))


if __name__ == "__main__":
    main()
