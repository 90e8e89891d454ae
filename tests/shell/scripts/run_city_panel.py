#!/usr/bin/env python3
"""The city panel and the factory move (see city_panel.txt): the game starts
the winter scenario with the Axis side played by the computer and takes its
own screenshots.

A first run saves the game as the Soviet turn starts (city_panel_start.txt):
the runner reads the side's rail capacity and admin points and the two
linked Soviet cities of the sample, Smolensk (heavy industry, armaments and
vehicle factories) and Vitebsk (free slots). The second run opens
Smolensk's panel from the command bar, assigns an anti-aircraft unit,
returns the city's flak battalion to the reserve, marks factories in the
factory move form up to the rail capacity, presses MOVE, right-clicks the
source (its panel reopens) and then Vitebsk, and saves. The runner checks
the shots and the saved game: Smolensk gave up its heavy industry and two
points of armaments, Vitebsk holds them with damage and 20 turns' delay, the
rail capacity fell by the marked cost, the battalion belongs to the high
command, moved this turn, for 3 admin points, and the marks are cleared.

usage: run_city_panel.py ORVANE ORVANE_TOOL START_SCRIPT SCRIPT WORK_DIR
"""
import os
import shutil
import string
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare  # noqa: E402
from run_unit_panel import Game, blocks, points  # noqa: E402

BLOCK_CITIES = 3
CITY_SIZE, C_PLAYER, C_X, C_Y, C_DELAY, C_FACTORY, C_FNUM, C_DAMAGE, C_LINKED = 284, 40, 52, 56, 64, 200, 240, 260, 280
S_RAIL, S_MOVES, S_MOVE_CITY, S_MOVE_RAIL = 251092, 251152, 251232, 251236
U_DUMP = 648
SOURCE, TARGET = "Smolensk", "Vitebsk"
# The factory move form's rows of Smolensk (heavy industry, armaments,
# vehicles, then its aircraft factory): ">>" at x 460, the marked size at 430.
LINKS = {"HEAVY_MORE": "468 334", "ARMS_MORE": "468 352", "VEHICLE_SET": "434 370"}
HEAVY_SLOT, ARMS_SLOT = 4, 7
HEAVY_COST, ARMS_COST = 10000, 6000
RESERVE_COST = 3  # a battalion: 1 size point
FLAK = "1st Smolensk"
HIGH_COMMAND = "STAVKA"


class City:
    def __init__(self, game, index):
        c, o = game.cities, 4 + index * CITY_SIZE
        self.index = index
        self.name = c[o:o + 40].split(b"\0")[0].decode("cp1252")
        self.player = struct.unpack_from("<h", c, o + C_PLAYER)[0]
        self.x, self.y = struct.unpack_from("<ii", c, o + C_X)
        self.factory = list(struct.unpack_from("<20h", c, o + C_FACTORY))
        self.size = list(c[o + C_FNUM:o + C_FNUM + 20])
        self.damage = list(c[o + C_DAMAGE:o + C_DAMAGE + 20])
        self.delay = list(c[o + C_DELAY:o + C_DELAY + 20])
        self.linked = c[o + C_LINKED]


class Saved(Game):
    def __init__(self, path):
        Game.__init__(self, path)
        self.cities = blocks(path, (BLOCK_CITIES,))[BLOCK_CITIES]

    def city(self, name):
        count = struct.unpack_from("<i", self.cities, 0)[0]
        for i in range(1, count):
            c = City(self, i)
            if c.name == name:
                return c
        fail("the saved game holds no location %s" % name)

    def supply_source(self):
        """A Soviet city that an HQ on the map draws its supply from."""
        count = struct.unpack_from("<i", self.cities, 0)[0]
        for u in self.all_units():
            dump = self.field(u["id"], U_DUMP, "i")
            if u["player"] == 2 and 1 <= u["hq"] <= 4 and u["x"] > 0 and 0 < dump < count:
                c = City(self, dump)
                if c.player == 2 and 25 < c.x < 170 and 6 < c.y < 130:
                    return c
        fail("no Soviet HQ draws its supply from a Soviet city")

    def word(self, offset):
        return struct.unpack_from("<i", self.state, offset)[0]

    def named(self, name):
        return [u for u in self.all_units() if u["name"] == name or u["name"].startswith(name + " ")]


def run(orvane, data, script, shots):
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "winter41", "--ai",
            "axis", "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    if "orvane: script:" in r.stderr:
        fail("the script's shot or condition failed")


def main():
    orvane, tool, start_script, script, work = sys.argv[1:6]
    data, shots = prepare(tool, work)
    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    run(orvane, data, start_script, os.path.join(work, "start_shots"))
    start = Saved(quick)
    shutil.copy(quick, os.path.join(work, "start.sav"))
    source, target = start.city(SOURCE), start.city(TARGET)
    for c in (source, target):
        if c.player != 2 or not c.linked:
            fail("%s is no linked Soviet city" % c.name)
    if 0 not in target.factory:
        fail("%s has no free factory slot" % TARGET)
    if source.size[HEAVY_SLOT] != 1 or source.size[ARMS_SLOT] < 3 or source.delay[HEAVY_SLOT] or \
            source.delay[ARMS_SLOT]:
        fail("%s's heavy industry and armaments slots are not as the script marks them" % SOURCE)
    rail, admin = start.word(S_RAIL), start.admin(2)
    marked = HEAVY_COST + 2 * ARMS_COST
    if not marked <= rail < marked + ARMS_COST:
        fail("the Soviet rail capacity %d does not stop the marks at %d" % (rail, marked))

    depot = start.supply_source()
    sup_jump, sup_hex = points(depot.x, depot.y)
    src_jump, src_hex = points(source.x, source.y)
    dst_jump, dst_hex = points(target.x, target.y)
    with open(script) as f:
        text = string.Template(f.read()).substitute(SRC_JUMP=src_jump, SRC_HEX=src_hex, DST_JUMP=dst_jump,
                                                    DST_HEX=dst_hex, SUP_JUMP=sup_jump, SUP_HEX=sup_hex,
                                                    **LINKS)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    run(orvane, data, filled, shots)
    names = ("city_panel", "support_panel", "support_assigned", "city_assigned", "city_returned", "move_form",
             "marked", "rail_limit", "move_pending", "source_reopened", "moving", "target_panel", "supply_source")
    p = load_shots(shots, names)

    panel = (90, 149, 740, 760)
    attached = (495, 255, 740, 300)
    rows = (100, 320, 480, 400)
    if differs(p["city_panel"], p["support_panel"], panel, 2) < 2000:
        fail("support_panel.png: ASSIGN did not open the support units panel")
    if differs(p["city_panel"], p["city_assigned"], attached) < 100:
        fail("city_assigned.png: no second attached unit")
    if differs(p["city_assigned"], p["city_returned"], attached) < 100:
        fail("city_returned.png: [X] left the attached units as they were")
    if differs(p["city_returned"], p["move_form"], rows) < 500:
        fail("move_form.png: F2 did not turn the panel into the factory move form")
    if differs(p["move_form"], p["marked"], (390, 320, 480, 400)) < 100:
        fail("marked.png: the marks did not change the rows' controls")
    if differs(p["marked"], p["rail_limit"], (150, 140, 880, 500)) < 300:
        fail("rail_limit.png: no message over the form")
    if differs(p["marked"], p["move_pending"], panel, 2) < 2000:
        fail("move_pending.png: MOVE did not close the panel")
    if differs(p["move_pending"], p["source_reopened"], panel, 2) < 2000:
        fail("source_reopened.png: the right click on the source did not reopen its panel")
    if differs(p["moving"], p["target_panel"], panel, 2) < 2000:
        fail("target_panel.png: the target's panel did not open")
    if differs(p["target_panel"], p["supply_source"], (495, 240, 740, 400)) < 200:
        fail("supply_source.png: the supplying city's panel lists nothing beside its factories")

    saved = Saved(quick)
    src, dst = saved.city(SOURCE), saved.city(TARGET)
    if src.factory[HEAVY_SLOT] != 0:
        fail("%s still holds its heavy industry: %d x %d" % (SOURCE, src.size[HEAVY_SLOT], src.factory[HEAVY_SLOT]))
    if src.size[ARMS_SLOT] != source.size[ARMS_SLOT] - 2:
        fail("%s holds %d armaments, not %d" % (SOURCE, src.size[ARMS_SLOT], source.size[ARMS_SLOT] - 2))
    new = [(dst.factory[k], dst.size[k], dst.damage[k], dst.delay[k]) for k in range(20) if target.factory[k] == 0
           and dst.factory[k] != 0]
    want = [(source.factory[HEAVY_SLOT], 1, 50, 20), (source.factory[ARMS_SLOT], 2, 100 - 2 * 100 // 3 // 2, 20)]
    if new != want:
        fail("%s's new slots are %s, not %s" % (TARGET, new, want))
    if saved.word(S_RAIL) != rail - marked:
        fail("rail capacity %d, not %d less the marked %d" % (saved.word(S_RAIL), rail, marked))
    if saved.word(S_MOVE_CITY) != 0 or saved.word(S_MOVE_RAIL) != 0 or \
            any(struct.unpack_from("<20i", saved.state, S_MOVES)):
        fail("the factory move marks were not cleared after the move")
    flak = saved.named(FLAK)
    top = saved.named(HIGH_COMMAND)
    if len(flak) != 1 or not top or flak[0]["hhq"] != top[0]["id"] or flak[0]["move"] != -1:
        fail("%s was not returned to %s this turn: %s" % (FLAK, HIGH_COMMAND, flak))
    if saved.admin(2) > admin - RESERVE_COST:
        fail("admin points %d, not below the %d of the start less %d" % (saved.admin(2), admin, RESERVE_COST))
    at_city = [u for u in saved.all_units() if u["hhq"] == 8192 + src.index]
    if not at_city:
        fail("no unit attached to %s after ASSIGN" % SOURCE)
    print("shots in %s: %s -> %s: %s; rail %d -> %d; %s to %s; %s defended by %s" % (
        shots, SOURCE, TARGET, new, rail, saved.word(S_RAIL), FLAK, HIGH_COMMAND, SOURCE,
        ", ".join(u["name"] for u in at_city)))


if __name__ == "__main__":
    main()
