#!/usr/bin/env python3
"""The editor's Air Groups and Aircraft tabs from an input script (see
editor_air.txt): an Axis air group is found, given another aircraft type
from the aircraft list (its weapons follow), its ready planes typed and its
base chosen from the air base list; the scenario is saved. Then the generic
data is loaded, an aircraft type in use gets METRIC units and a cruise speed
typed in kmh, and the generic data is saved. This checks the screenshots,
the saved scenario and generic files, then that both play: the tool's
newgame starts the saved scenario and border41 (on the saved generic data),
three turns of each are played with the game's checks, and the new games
hold the edited group with its planes and pilots and the edited aircraft
with its range recomputed from the new speed.

usage: run_editor_air.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import gzip
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare  # noqa: E402
from run_editor import SCENARIO, UNIT_SIZE, UNITS, blocks, differs  # noqa: E402
from editor_layout import AIR_BASE_TOP, AIR_GROUP_AIRCRAFT_TOP, AIR_GROUP_FIND, AIR_GROUP_READY_TOP, \
    AIRCRAFT_CRUISE_TOP, AIRCRAFT_FIND, AIRCRAFT_LINE, AIRCRAFT_UNITS, HQ_PICK, PICK_FIND, pick_row, point, \
    row_box  # noqa: E402

GROUP_SIZE, GROUPS = 308, 4096
AC_SIZE, ACS = 252, 1024
DEV_SIZE, DEVS = 280, 2048
PLANE_SIZE, PLANES = 76, 32000
READY = 12
KMH, STORED_MPH = 500, 310  # 500 x 1000 / 1609
DROP_TANK = 15
# The aircraft list opens with the group's type in view; for the first few
# types it is not scrolled: type i on the pick list's row i.
UNSCROLLED, SHOWN = 5, 33
# The points the script clicks (see editor_layout.py): the Air Groups tab's
# FIND, Aircraft, Ready and Air Base; the air base list's FIND and PICK; the
# Aircraft tab's FIND, its units and the cruise speed.
POINTS = {"GROUP_FIND": AIR_GROUP_FIND, "AIRCRAFT_FIELD": point(115, AIR_GROUP_AIRCRAFT_TOP),
          "READY_FIELD": point(470, AIR_GROUP_READY_TOP), "AIR_BASE": point(14, AIR_BASE_TOP), "FIND": PICK_FIND,
          "HQ_PICK": HQ_PICK, "AIRCRAFT_FIND": AIRCRAFT_FIND, "UNITS_FIELD": AIRCRAFT_UNITS,
          "CRUISE": point(155, AIRCRAFT_CRUISE_TOP, AIRCRAFT_LINE)}


def text(data, offset, size):
    return data[offset:offset + size].split(b"\0")[0].decode("latin-1")


class Game:
    def __init__(self, path):
        b = blocks(path)
        self.groups, self.acs = b.get(GROUP_SIZE * GROUPS), b.get(AC_SIZE * ACS)
        self.units, self.devs, self.planes = b.get(UNIT_SIZE * UNITS), b.get(DEV_SIZE * DEVS), \
            b.get(PLANE_SIZE * PLANES)

    def group(self, g, fmt, offset):
        return struct.unpack_from(fmt, self.groups, g * GROUP_SIZE + offset)[0]

    def group_name(self, g):
        return text(self.groups, g * GROUP_SIZE, 40)

    def ac(self, a, fmt, offset):
        return struct.unpack_from(fmt, self.acs, a * AC_SIZE + offset)[0]

    def ac_name(self, a):
        return text(self.acs, a * AC_SIZE, 40)

    def ac_weapons(self, a):
        return struct.unpack_from("<30h", self.acs, a * AC_SIZE + 62)

    def group_weapons(self, g):
        return struct.unpack_from("<30h", self.groups, g * GROUP_SIZE + 80)

    def unit(self, u, fmt, offset):
        return struct.unpack_from(fmt, self.units, u * UNIT_SIZE + offset)[0]

    def unit_name(self, u):
        return text(self.units, u * UNIT_SIZE + 432, 40)

    def planes_of(self, g):
        """(planes of the group, of those with a pilot)."""
        n = piloted = 0
        for p in range(1, PLANES):
            ac_type, pilot, _, group = struct.unpack_from("<hxxihh", self.planes, p * PLANE_SIZE)
            if group == g and ac_type > 0:
                n += 1
                piloted += pilot > 0
        return n, piloted

    def range_of(self, a):
        minutes = self.ac(a, "<h", 56)
        w = self.ac_weapons(a)
        for s in range(10):
            dev, num = w[s], w[10 + s]
            if num > 0 and 0 < dev < DEVS and struct.unpack_from("<h", self.devs, dev * DEV_SIZE + 40)[0] == DROP_TANK:
                minutes += struct.unpack_from("<h", self.devs, dev * DEV_SIZE + 48)[0] * num
        return self.ac(a, "<h", 50) * minutes // 60


def unique(needle, texts):
    n = needle.lower()
    return sum(1 for t in texts if n in t.lower()) == 1


def pick(s):
    names = [s.group_name(g) for g in range(GROUPS)]
    unit_names = [s.unit_name(u) + " " for u in range(UNITS)]
    bases = [u for u in range(1, UNITS) if s.unit(u, "<h", 384) == 1 and s.units[u * UNIT_SIZE + 528] == 5 and
             s.unit(u, "<i", 392) > 0]
    for g in range(1, GROUPS):
        if s.group(g, "<h", 40) != 1 or s.groups[g * GROUP_SIZE + 42] == 0 or s.group(g, "<h", 176) != 0:
            continue
        a, base, nat = s.group(g, "<h", 44), s.group(g, "<h", 56), s.group(g, "<h", 174)
        if base not in bases or not 0 < a <= UNSCROLLED or not names[g] or not unique(names[g], names):
            continue
        cls = s.acs[a * AC_SIZE + 126]
        # A type of the group's nation with other weapons, of its class first.
        others = sorted((s.acs[n * AC_SIZE + 126] != cls, n) for n in range(1, SHOWN)
                        if n != a and s.ac(n, "<h", 44) == nat and s.acs[n * AC_SIZE + 124] > 0 and
                        s.ac_weapons(n) != s.ac_weapons(a))
        others = [n for _, n in others]
        new_bases = [b for b in bases if b != base and unique(s.unit_name(b), unit_names)]
        if others and new_bases and unique(s.ac_name(a), [s.ac_name(i) for i in range(ACS)]):
            return g, others[0], new_bases[0], a
    fail("the sample scenario has no Axis group of its own name at an air base, with another type and base")


def chunks(path):
    """The chunks of a block file: (header, data) in file order."""
    with open(path, "rb") as f:
        data = gzip.decompress(f.read())
    out, pos = [], 4
    while pos + 20 <= len(data):
        header = struct.unpack("<IiIII", data[pos:pos + 20])
        if header[2] == 0:
            break
        out.append((header, data[pos + 20:pos + 20 + header[2]]))
        pos += 20 + header[2]
    return out


def write_generic_units(dat, scenario):
    """A designer's generic data set holds the units of the campaign as well
    ("tvunit.dat"), and the editor saves a set only while it holds units;
    the sample set has none, so the scenario's units are written as one,
    in the layout of the set's other files (block 8 stored as 7)."""
    units = [c for c in chunks(scenario) if c[0][2] == UNIT_SIZE * UNITS and c[0][4] == 0][0]
    tail = [c for c in chunks(os.path.join(dat, "tvac.dat")) if c[0][4] != 0]
    body = b"".join(struct.pack("<IiIII", *h) + d for h, d in [((0, 7, len(units[1]), UNIT_SIZE, 0), units[1])] + tail)
    with open(os.path.join(dat, "tvunit.dat"), "wb") as f:
        f.write(gzip.compress(struct.pack("<I", len(body) + 4) + body))


def run(args, timeout=400):
    r = subprocess.run(args, capture_output=True, text=True, timeout=timeout)
    if r.returncode != 0:
        fail("%s: %s" % (" ".join(args[:2]), (r.stderr or r.stdout)[-400:]))


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    scen = os.path.join(data, "dat", "scen")
    start = Game(os.path.join(scen, "border41.scn"))
    write_generic_units(os.path.join(data, "dat"), os.path.join(scen, "border41.scn"))
    group, new_type, new_base, edited_type = pick(start)
    values = {"GROUP": start.group_name(group), "AIRCRAFT_ROW": pick_row(new_type, 720), "READY": READY,
              "BASE": start.unit_name(new_base) + " ", "AIRCRAFT": start.ac_name(edited_type), "KMH": KMH, **POINTS}
    with open(script) as f:
        body = f.read()
    for name, value in values.items():
        body = body.replace("@%s@" % name, str(value))
    filled = os.path.join(work, "editor_air_filled.txt")
    with open(filled, "w") as f:
        f.write(body)
    r = subprocess.run([orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script", filled,
                        "--shot-dir", shots], timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("air_groups_tab", "group_found", "aircraft_list", "aircraft_picked", "ready_typed", "base_list",
             "base_found", "base_picked", "scenario_saved", "aircraft_tab", "aircraft_found", "metric",
             "cruise_typed", "generic_saved")
    p = load_shots(shots, names)
    steps = [("air_groups_tab", "group_found", (0, 45, 640, 400)), ("group_found", "aircraft_list", (0, 0, 1024, 768)),
             ("group_found", "aircraft_picked", (0, 45, 640, 400)), ("aircraft_picked", "ready_typed", row_box(460, 640, AIR_GROUP_READY_TOP)),
             ("ready_typed", "base_list", (0, 0, 1024, 768)), ("base_list", "base_found", (0, 45, 640, 290)),
             ("ready_typed", "base_picked", row_box(100, 640, AIR_BASE_TOP)), ("aircraft_tab", "aircraft_found", (0, 45, 640, 400)),
             ("aircraft_found", "metric", (0, 470, 320, 640)), ("metric", "cruise_typed", row_box(140, 320, AIRCRAFT_CRUISE_TOP, AIRCRAFT_LINE))]
    for a, b, box in steps:
        if differs(p[a], p[b], box, step=1) < 20:
            fail("%s.png: nothing changed after %s.png" % (b, a))

    saved = os.path.join(scen, SCENARIO + ".scn")
    if not os.path.exists(saved):
        fail("SAVE SCENARIO wrote no '%s'" % saved)
    s = Game(saved)
    got = {"airType": s.group(group, "<h", 44), "ready": s.groups[group * GROUP_SIZE + 160],
           "base": s.group(group, "<h", 56), "prim": s.group(group, "<h", 52)}
    want = {"airType": new_type, "ready": READY, "base": new_base, "prim": new_base}
    if got != want:
        fail("the saved group %d has %s, not %s" % (group, got, want))
    if s.group_weapons(group) != s.ac_weapons(new_type):
        fail("the saved group %d has not the weapons of aircraft %d" % (group, new_type))
    for name, kind in (("tvac.dat", "aircraft"), ("tvdevice.dat", "devices")):
        g = Game(os.path.join(data, "dat", name))
        if g.acs is None or g.ac(edited_type, "<h", 50) != STORED_MPH:
            fail("%s does not hold the cruise speed %d of aircraft %d" % (name, STORED_MPH, edited_type))

    # Both play, on the saved generic data.
    for scenario, tag in ((SCENARIO, "S"), ("border41", "B")):
        game, out = os.path.join(work, tag + ".sav"), os.path.join(work, tag + "_OUT")
        run([tool, "newgame", "--data", data, scenario, game])
        g = Game(game)
        if tag == "S":
            planes, piloted = g.planes_of(group)
            if g.group(group, "<h", 44) != new_type or g.groups[group * GROUP_SIZE + 160] != READY or \
                    g.group(group, "<h", 56) != new_base or planes < READY or piloted < READY:
                fail("the new game's group %d: type %d, ready %d, base %d, %d planes, %d with pilots" %
                     (group, g.group(group, "<h", 44), g.groups[group * GROUP_SIZE + 160], g.group(group, "<h", 56),
                      planes, piloted))
        else:
            speed, rng = g.ac(edited_type, "<h", 50), g.ac(edited_type, "<h", 58)
            if speed != STORED_MPH or rng != g.range_of(edited_type) or rng == start.ac(edited_type, "<h", 58):
                fail("border41's aircraft %d: speed %d, range %d (recomputed: %d, was %d)" %
                     (edited_type, speed, rng, g.range_of(edited_type), start.ac(edited_type, "<h", 58)))
        run([tool, "play", "--data", data, game, "--turns", "3", "--out", out, "--seed", "3", "--check"])
    print("ok: group %d took aircraft %d, %d ready and base %d; aircraft %d flies %d mph; both games played" %
          (group, new_type, READY, new_base, edited_type, STORED_MPH))


if __name__ == "__main__":
    main()
