#!/usr/bin/env python3
"""The editor's Ground Elem tab from an input script (see
editor_elements.txt): on the generic data, a German element is found, its
first year typed, its empty weapon slot 1 given a QTY, a device from the
device list and a facing from the facing list; the generic data is saved.
This checks the screenshots and the saved "tvdevice.dat", then that the
data plays: the tool's newgame starts border41 on it, three turns are played
with the game's checks, and the game holds the edited element throughout.

usage: run_editor_elements.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare  # noqa: E402
from run_editor import blocks, differs  # noqa: E402
from editor_layout import ELEMENT_FIND, ELEMENT_LINE, ELEMENT_YEAR_TOP, pick_row, point, row_box, \
    weapon_slot_top  # noqa: E402

ELEM_SIZE, ELEMS = 316, 4096
NAT, YEAR, WPN, WPN_NUM, WPN_FACE = 46, 52, 66, 86, 166
SLOT, QTY, DEVICE, TURRET = 1, 2, 5, 3
# The points the script clicks (see editor_layout.py): FIND, the first
# year's value, the slot's QTY, device and facing, and the rows of the
# device and facing lists (both open on their first row).
SLOT_TOP = weapon_slot_top(SLOT)
POINTS = {"FIND": ELEMENT_FIND, "YEAR_FIELD": point(470, ELEMENT_YEAR_TOP, ELEMENT_LINE),
          "QTY": point(62, SLOT_TOP, ELEMENT_LINE), "DEVICE": point(20, SLOT_TOP, ELEMENT_LINE),
          "FACING": point(335, SLOT_TOP, ELEMENT_LINE), "DEVICE_ROW": pick_row(DEVICE),
          "FACING_ROW": pick_row(TURRET)}


def text(data, offset, size):
    return data[offset:offset + size].split(b"\0")[0].decode("latin-1")


def elements(path):
    b = blocks(path)
    if ELEM_SIZE * ELEMS not in b:
        fail("%s holds no ground element table" % path)
    return b[ELEM_SIZE * ELEMS]


def field(elems, e, offset, slot=0):
    return struct.unpack_from("<h", elems, e * ELEM_SIZE + offset + 2 * slot)[0]


def edited(elems, e):
    return {"year": field(elems, e, YEAR), "qty": field(elems, e, WPN_NUM, SLOT),
            "device": field(elems, e, WPN, SLOT), "facing": field(elems, e, WPN_FACE, SLOT)}


def pick(elems):
    """A German element with a name of its own whose weapon slot 1 is empty."""
    names = [text(elems, e * ELEM_SIZE, 40) for e in range(ELEMS)]
    for e in range(1, ELEMS):
        n = names[e].lower()
        if field(elems, e, NAT) == 1 and n and sum(1 for t in names if n in t.lower()) == 1 and \
                field(elems, e, WPN, SLOT) == 0 and field(elems, e, WPN_NUM, SLOT) == 0 and \
                field(elems, e, WPN_NUM, 0) > 0:
            return e, names[e]
    fail("the sample data has no German element with a name of its own and an empty slot 1")


def filled(script, work, values):
    with open(script) as f:
        body = f.read()
    for name, value in values.items():
        body = body.replace("@%s@" % name, str(value))
    out = os.path.join(work, "editor_elements_filled.txt")
    with open(out, "w") as f:
        f.write(body)
    return out


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    generic = os.path.join(data, "dat", "tvdevice.dat")
    start = elements(generic)
    element, name = pick(start)
    # A year that keeps the element in use at the start of border41.
    year = 1939 if field(start, element, YEAR) == 1940 else 1940
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script",
            filled(script, work, {"ELEMENT": name, "YEAR": year, **POINTS}), "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("generic_open", "element_tab", "element_found", "year_typed", "qty_typed", "device_list",
             "device_picked", "facing_list", "facing_picked", "saved")
    p = load_shots(shots, names)
    steps = [("generic_open", "element_tab", (0, 45, 640, 720)),
             ("element_tab", "element_found", (0, 45, 640, 120)),
             ("element_found", "year_typed", row_box(460, 640, ELEMENT_YEAR_TOP, ELEMENT_LINE)),
             ("year_typed", "qty_typed", row_box(55, 100, SLOT_TOP, ELEMENT_LINE)),
             ("qty_typed", "device_list", (640, 170, 1010, 720)),
             ("device_list", "device_picked", (0, 45, 640, 720)),
             ("device_picked", "facing_list", (640, 170, 1010, 720)),
             ("facing_list", "facing_picked", (0, 45, 640, 720)),
             ("device_picked", "facing_picked", row_box(320, 400, SLOT_TOP, ELEMENT_LINE))]
    for a, b, box in steps:
        if differs(p[a], p[b], box, step=1) < 20:
            fail("%s.png: nothing changed after %s.png" % (b, a))
    if differs(p["facing_picked"], p["saved"], (0, 280, 640, 720)) > 50:
        fail("saved.png: the tab changed on SAVE GENERIC DATA")

    want = {"year": year, "qty": QTY, "device": DEVICE, "facing": TURRET}
    got = edited(elements(generic), element)
    if got != want:
        fail("the saved element %d has %s, not %s" % (element, got, want))

    game = os.path.join(work, "G.sav")
    r = subprocess.run([tool, "newgame", "--data", data, "border41", game], capture_output=True, text=True)
    if r.returncode != 0:
        fail("newgame of border41: %s" % r.stderr)
    if edited(elements(game), element) != want:
        fail("the new border41 game has element %d as %s, not %s" % (element, edited(elements(game), element), want))
    out = os.path.join(work, "OUT")
    r = subprocess.run([tool, "play", "--data", data, game, "--turns", "3", "--out", out, "--seed", "3", "--check"],
                       capture_output=True, text=True, timeout=400)
    if r.returncode != 0:
        fail("three turns of border41: %s" % (r.stderr or r.stdout)[-400:])
    if edited(elements(out), element) != want:
        fail("after three turns element %d is %s, not %s" % (element, edited(elements(out), element), want))
    print("ok: element %d '%s' found, its year %d and slot %d (QTY %d, device %d, facing %d) saved; "
          "border41 started and played on it" % (element, name, year, SLOT, QTY, DEVICE, TURRET))


if __name__ == "__main__":
    main()
