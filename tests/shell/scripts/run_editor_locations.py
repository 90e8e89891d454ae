#!/usr/bin/env python3
"""The editor's Locations, Leaders and Device tabs from an input script (see
editor_locations.txt): a location's supplies typed and one of its factories
moved to another location; the scenario saved; then in the generic data a
leader's rank and a promotion (after one refused on 31 February) and a
device's penetration typed, and the generic data saved. This checks the
screenshots, the saved scenario and generic files, then that both play: the
tool's newgame starts the saved scenario and border41 (on the saved generic
data), three turns of each are played with the game's checks, and the new
games hold the edited store, the moved factories, leader and device.

usage: run_editor_locations.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import gzip
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, fill_script, load_shots, prepare  # noqa: E402
from run_editor import CITIES, CITY_SIZE, SCENARIO, blocks, differs  # noqa: E402
from editor_layout import DEVICE_FIND, DEVICE_PENETRATION_TOP, LEADER_PROMOTION_TOP, LEADER_RANK_TOP, \
    LOCATION_SUPPLIES_TOP, MOVE_TO, PICK_FIND, factory_top, point, row_box  # noqa: E402

LEADER_SIZE, LEADERS = 180, 2000
DEVICE_SIZE, DEVICES = 280, 2048
EDITOR_CITIES = 2000
SLOT = 1  # the factory slot the script moves (its row in the table)
SUPPLIES = 4321
RANK_ENTRY, PROMOTION = 3, (1942, 3, 15, 4)
PENETRATION = 321
NATION_GERMANY = 1
# The points the script clicks (see editor_layout.py): the supplies' value,
# the moved factory's name, the city list's FIND and "Move to:", the
# leader's rank and first promotion, the device list's FIND and the
# penetration's value.
POINTS = {"SUPPLIES": point(505, LOCATION_SUPPLIES_TOP), "FACTORY": point(165, factory_top(SLOT)),
          "FIND": PICK_FIND, "MOVE_TO": MOVE_TO, "RANK": point(175, LEADER_RANK_TOP),
          "PROMOTION": point(14, LEADER_PROMOTION_TOP), "DEVICE_FIND": DEVICE_FIND,
          "PENETRATION": point(113, DEVICE_PENETRATION_TOP)}


def text(data, offset, size):
    return data[offset:offset + size].split(b"\0")[0].decode("latin-1")


def unique(needle, texts):
    """The needle is in exactly one of the texts (any case): FIND stops there."""
    n = needle.lower()
    return bool(n) and sum(1 for t in texts if n in t.lower()) == 1


class Cities:
    def __init__(self, data):
        self.data = data

    def base(self, k):
        return 4 + k * CITY_SIZE

    def name(self, k):
        return text(self.data, self.base(k), 40)

    def field(self, k, fmt, offset):
        return struct.unpack_from(fmt, self.data, self.base(k) + offset)[0]

    def factories(self, k):
        b = self.base(k)
        return list(struct.unpack_from("<20h", self.data, b + 200)), list(self.data[b + 240:b + 260])


def cities_of(path):
    return Cities(blocks(path)[4 + CITY_SIZE * CITIES])


def pick_locations(c):
    names = [c.name(k) for k in range(EDITOR_CITIES)]
    usable = [k for k in range(1, EDITOR_CITIES) if c.field(k, "<h", 62) > 0 and unique(names[k], names)]
    for src in usable:
        kinds, sizes = c.factories(src)
        kind = kinds[SLOT]
        # A production factory: the kinds from 1479 on are the site kinds
        # (manpower, railyard, port...).
        if kind == 0 or sizes[SLOT] == 0 or kind >= 1479:
            continue
        for dst in usable:
            dk, _ = c.factories(dst)
            if dst != src and kind not in dk and 0 in dk:
                return src, dst, kind, sizes[SLOT]
    fail("the sample scenario has no two locations for a factory move")


def leader_text(data, i):
    b = i * LEADER_SIZE
    return "%s %s" % (text(data, b, 36), text(data, b + 57, 13))


def pick_leader(data):
    texts = [leader_text(data, i) for i in range(LEADERS)]
    for i in range(1, LEADERS):
        b = i * LEADER_SIZE
        surname = text(data, b, 36)
        if data[b + 72] == NATION_GERMANY and 10 <= data[b + 49] <= 14 and data[b + 49] != 13 and \
                struct.unpack_from("<H", data, b + 84)[0] == 0 and unique(surname, texts):
            return i, surname
    fail("the generic data has no German leader with a name of his own and no promotion")


def pick_device(data):
    names = [text(data, i * DEVICE_SIZE, 40) for i in range(DEVICES)]
    for i in range(1, DEVICES):
        if unique(names[i], names) and struct.unpack_from("<h", data, i * DEVICE_SIZE + 50)[0] != PENETRATION:
            return i, names[i]
    fail("the generic data has no device with a name of its own")


def leader_of(path):
    """The leader table: the block of 2000 records of 180 bytes (a game file
    holds another block of the same size)."""
    with open(path, "rb") as f:
        data = gzip.decompress(f.read())
    pos = 4
    while pos + 20 <= len(data):
        _, _, size, record, kind = struct.unpack("<IiIII", data[pos:pos + 20])
        if size == 0:
            break
        if kind == 0 and size == LEADER_SIZE * LEADERS and record == LEADER_SIZE:
            return data[pos + 20:pos + 20 + size]
        pos += 20 + size
    fail("%s holds no leader table" % path)


def devices_of(path):
    return blocks(path)[DEVICE_SIZE * DEVICES]


def check_leader(data, i, where):
    b = i * LEADER_SIZE
    rank = data[b + 49]
    promo = struct.unpack_from("<HBBB", data, b + 84)
    if rank != 10 + RANK_ENTRY or promo != (1942, 3, 15, 10 + PROMOTION[3]):
        fail("%s: leader %d has rank %d and promotion %s" % (where, i, rank, promo))


def check_device(data, i, where):
    pen = struct.unpack_from("<h", data, i * DEVICE_SIZE + 50)[0]
    if pen != PENETRATION:
        fail("%s: device %d has penetration %d, not %d" % (where, i, pen, PENETRATION))


def check_locations(c, src, dst, kind, size, where):
    if c.field(src, "<i", 144) != SUPPLIES:
        fail("%s: location %d has %d tons of supplies, not %d" % (where, src, c.field(src, "<i", 144), SUPPLIES))
    kinds, _ = c.factories(src)
    dkinds, dsizes = c.factories(dst)
    if kinds[SLOT] != 0 or kind not in dkinds or dsizes[dkinds.index(kind)] != size:
        fail("%s: the factories of kind %d did not move from %d to %d (%s / %s)" %
             (where, kind, src, dst, kinds, list(zip(dkinds, dsizes))))


def play(tool, data, scenario, work, name):
    game = os.path.join(work, name + ".sav")
    r = subprocess.run([tool, "newgame", "--data", data, scenario, game], capture_output=True, text=True)
    if r.returncode != 0:
        fail("newgame of %s: %s" % (scenario, r.stderr))
    out = os.path.join(work, name + "_out.sav")
    r = subprocess.run([tool, "play", "--data", data, game, "--turns", "3", "--out", out, "--seed", "3", "--check"],
                       capture_output=True, text=True, timeout=400)
    if r.returncode != 0:
        fail("three turns of %s: %s" % (scenario, (r.stderr or r.stdout)[-400:]))
    return game, out


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    dat = os.path.join(data, "dat")
    scen = os.path.join(dat, "scen")
    src, dst, kind, size = pick_locations(cities_of(os.path.join(scen, "border41.scn")))
    start_cities = cities_of(os.path.join(scen, "border41.scn"))
    leader, surname = pick_leader(leader_of(os.path.join(dat, "tvleader.dat")))
    device, device_name = pick_device(devices_of(os.path.join(dat, "tvdevice.dat")))
    values = {"SOURCE": start_cities.name(src), "DEST": start_cities.name(dst), "LEADER": surname,
              "DEVICE": device_name, **POINTS}
    filled = fill_script(script, os.path.join(work, "editor_locations_filled.txt"), values)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script", filled, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")

    names = ("locations_tab", "location_found", "store_typed", "move_list", "move_found", "factory_moved",
             "scenario_saved", "closed", "generic_loaded", "leader_found", "rank_typed", "promotion_day",
             "promotion_refused", "promotion_set", "device_found", "device_value", "generic_saved")
    p = load_shots(shots, names)
    steps = [("locations_tab", "location_found", (0, 45, 640, 460)),
             ("location_found", "store_typed", row_box(495, 640, LOCATION_SUPPLIES_TOP)),
             ("store_typed", "move_list", (0, 0, 1024, 768)),
             ("move_list", "move_found", (0, 45, 640, 460)),
             ("move_found", "factory_moved", (0, 0, 1024, 768)),
             ("generic_loaded", "leader_found", (0, 45, 640, 460)),
             ("leader_found", "rank_typed", row_box(165, 400, LEADER_RANK_TOP)),
             ("promotion_refused", "promotion_set", row_box(160, 640, LEADER_PROMOTION_TOP)),
             ("device_found", "device_value", row_box(105, 300, DEVICE_PENETRATION_TOP))]
    for a, b, box in steps:
        if differs(p[a], p[b], box, step=1) < 20:
            fail("%s.png: nothing changed after %s.png" % (b, a))
    if differs(p["rank_typed"], p["promotion_refused"], row_box(160, 640, LEADER_PROMOTION_TOP), step=1) > 0:
        fail("promotion_refused.png: the refused promotion changed the first row")

    saved = os.path.join(scen, SCENARIO + ".scn")
    if not os.path.exists(saved):
        fail("SAVE SCENARIO wrote no '%s'" % saved)
    check_locations(cities_of(saved), src, dst, kind, size, "the saved scenario")
    check_leader(leader_of(os.path.join(dat, "tvleader.dat")), leader, "tvleader.dat")
    check_device(devices_of(os.path.join(dat, "tvdevice.dat")), device, "tvdevice.dat")

    game, out = play(tool, data, SCENARIO, work, "saved")
    check_locations(cities_of(game), src, dst, kind, size, "the new game of the saved scenario")
    played = cities_of(out)
    if kind not in played.factories(dst)[0] or kind in played.factories(src)[0]:
        fail("after three turns the factories of kind %d are not at location %d alone" % (kind, dst))
    game, _ = play(tool, data, "border41", work, "border41")
    check_leader(leader_of(game), leader, "the border41 game")
    check_device(devices_of(game), device, "the border41 game")
    print("ok: location %d's supplies and factory %d moved to %d; leader %d and device %d edited; both play" %
          (src, kind, dst, leader, device))


if __name__ == "__main__":
    main()
