#!/usr/bin/env python3
"""The city panel and the factory move (see city_panel.txt): the game starts
the winter scenario with the Axis side played by the computer and takes its
own screenshots.

The runner finds the two linked Soviet cities of the sample, Smolensk (heavy
industry, armaments and vehicle factories) and Vitebsk (free slots), in the
scenario as the tool starts it, and the city that an HQ draws its supply
from once the tool has played the first turn (the Axis side by the computer,
the Soviet side without orders). The game then runs the whole script once:
in the first Soviet turn ASSIGN attaches an anti-aircraft unit to Smolensk
and the turn ends; the game's own autosave at the start of the second
Soviet turn gives the rail capacity, the admin points, the attached unit and
the HQs' supply sources the checks start from. In the second turn "[X]"
returns the unit to the reserve, the factory move form marks factories up to
the rail capacity, MOVE, a right click on the source (its panel reopens) and
on Vitebsk move them, and 'q' saves. The runner checks the shots and the
saved game: Smolensk gave up its heavy industry and two points of armaments,
Vitebsk holds them with damage and 20 turns' delay, the rail capacity fell by
the marked cost, the marks are cleared, and the unit belongs to the high
command, moved this turn, for 3 admin points.

usage: run_city_panel.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import glob
import os
import string
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare, tool_answer  # noqa: E402
from run_unit_panel import BLOCK_HEXES, BLOCK_STATE, BLOCK_UNITS, Game, blocks, points  # noqa: E402

BLOCK_CITIES = 3
CITY_SIZE, C_PLAYER, C_X, C_Y, C_DELAY, C_FACTORY, C_FNUM, C_DAMAGE, C_LINKED = 284, 40, 52, 56, 64, 200, 240, 260, 280
S_RAIL, S_MOVES, S_MOVE_CITY, S_MOVE_RAIL = 251092, 251152, 251232, 251236
U_DUMP = 648
SOURCE, TARGET = "Smolensk", "Vitebsk"
# The factory move form's rows of Smolensk (heavy industry, armaments,
# vehicles, then its aircraft factory): ">>" at x 460, the marked size at 430.
# Row i stands at 290 + (2 + i) l, l being font 2's line step (Arial 10,
# 15 pixels high, + 1); the clicks go to the middle of a row.
FORM_TOP, FORM_LINE = 290, 16


def form_row(i):
    return FORM_TOP + (2 + i) * FORM_LINE + FORM_LINE // 2


LINKS = {"HEAVY_MORE": "468 %d" % form_row(0), "ARMS_MORE": "468 %d" % form_row(1),
         "VEHICLE_SET": "434 %d" % form_row(2)}
HEAVY_SLOT, ARMS_SLOT = 4, 7
HEAVY_COST, ARMS_COST = 10000, 6000
RESERVE_COST = 3  # a battalion: 1 size point
SECOND_TURN_SAVE = "Save turn 002 * So.sav"  # the game's autosave as the second Soviet turn starts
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
        # One read of the file for all four blocks (a save unpacks to some
        # 100 MB).
        b = blocks(path, (BLOCK_HEXES, BLOCK_UNITS, BLOCK_STATE, BLOCK_CITIES))
        self.units, self.hexes, self.state = b[BLOCK_UNITS], b[BLOCK_HEXES], b[BLOCK_STATE]
        self.cities = b[BLOCK_CITIES]

    def city(self, name):
        count = struct.unpack_from("<i", self.cities, 0)[0]
        for i in range(1, count):
            c = City(self, i)
            if c.name == name:
                return c
        fail("the saved game holds no location %s" % name)

    def supply_sources(self):
        """The Soviet cities that an HQ on the map draws its supply from."""
        count = struct.unpack_from("<i", self.cities, 0)[0]
        found = []
        for u in self.all_units():
            dump = self.field(u["id"], U_DUMP, "i")
            if u["player"] == 2 and 1 <= u["hq"] <= 4 and u["x"] > 0 and 0 < dump < count:
                c = City(self, dump)
                if c.player == 2 and 25 < c.x < 170 and 6 < c.y < 130 and \
                        c.index not in [f.index for f in found]:
                    found.append(c)
        if not found:
            fail("no Soviet HQ draws its supply from a Soviet city")
        return found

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


def fill(script, out, values):
    """Writes to out the script with its placeholders filled; answers out."""
    with open(script) as f:
        text = f.read()
    text = string.Template(text).safe_substitute(values)
    with open(out, "w") as f:
        f.write(text)
    return out


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    new = os.path.join(work, "new.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "winter41", new, "--seed", "5", "--ai", "axis"], data, work,
                    [new])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    scenario = Saved(new)
    source, target = scenario.city(SOURCE), scenario.city(TARGET)
    for c in (source, target):
        if c.player != 2 or not c.linked:
            fail("%s is no linked Soviet city" % c.name)
    if 0 not in target.factory:
        fail("%s has no free factory slot" % TARGET)
    src_jump, src_hex = points(source.x, source.y)
    dst_jump, dst_hex = points(target.x, target.y)
    values = dict(SRC_JUMP=src_jump, SRC_HEX=src_hex, DST_JUMP=dst_jump, DST_HEX=dst_hex, **LINKS)

    # The supply source as the first turn leaves it, played by the tool; the
    # game's own second turn must agree (checked below).
    played = os.path.join(work, "first_turn.sav")
    r = subprocess.run([tool, "play", "--data", data, new, "--turns", "1", "--out", played, "--seed", "5"],
                       capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool play: %s" % r.stderr)
    depot = Saved(played).supply_sources()[0]
    values["SUP_JUMP"], values["SUP_HEX"] = points(depot.x, depot.y)

    run(orvane, data, fill(script, os.path.join(work, os.path.basename(script)), values), shots)

    # The second turn as it started, from the game's autosave.
    autosaves = glob.glob(os.path.join(glob.escape(os.path.dirname(quick)), SECOND_TURN_SAVE))
    if len(autosaves) != 1:
        fail("the game wrote %d autosaves at the second Soviet turn's start: %s" % (len(autosaves), autosaves))
    start = Saved(autosaves[0])
    source = start.city(SOURCE)
    if source.size[HEAVY_SLOT] != 1 or source.size[ARMS_SLOT] < 3 or source.delay[HEAVY_SLOT] or \
            source.delay[ARMS_SLOT]:
        fail("%s's heavy industry and armaments slots are not as the script marks them" % SOURCE)
    rail, admin = start.word(S_RAIL), start.admin(2)
    marked = HEAVY_COST + 2 * ARMS_COST
    if not marked <= rail < marked + ARMS_COST:
        fail("the Soviet rail capacity %d does not stop the marks at %d" % (rail, marked))
    attached = [u for u in start.all_units() if u["hhq"] == 8192 + source.index]
    if len(attached) != 1 or attached[0]["move"] < 0:
        fail("%s does not hold one unit free to leave as the second turn starts: %s" % (SOURCE, attached))
    flak = attached[0]
    if depot.index not in [c.index for c in start.supply_sources()]:
        fail("%s supplies no HQ as the second turn starts" % depot.name)

    names = ("city_panel", "support_panel", "support_assigned", "city_assigned", "city_turn2", "city_returned",
             "move_form", "marked", "rail_limit", "move_pending", "source_reopened", "moving", "target_panel",
             "supply_source")
    p = load_shots(shots, names)

    panel = (90, 149, 740, 760)
    attached_rows = (495, 255, 740, 300)
    rows = (100, 320, 480, 400)
    if differs(p["city_panel"], p["support_panel"], panel, 2) < 2000:
        fail("support_panel.png: ASSIGN did not open the support units panel")
    if differs(p["city_panel"], p["city_assigned"], attached_rows) < 100:
        fail("city_assigned.png: no attached unit")
    if differs(p["city_assigned"], p["city_turn2"], attached_rows) < 20:
        fail("city_turn2.png: the unit is still marked as reassigned")
    if differs(p["city_turn2"], p["city_returned"], attached_rows) < 100:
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
    before = start.city(TARGET)
    new = [(dst.factory[k], dst.size[k], dst.damage[k], dst.delay[k]) for k in range(20) if before.factory[k] == 0
           and dst.factory[k] != 0]
    want = [(source.factory[HEAVY_SLOT], 1, 50, 20),
            (source.factory[ARMS_SLOT], 2, 100 - 2 * 100 // source.size[ARMS_SLOT] // 2, 20)]
    if new != want:
        fail("%s's new slots are %s, not %s" % (TARGET, new, want))
    if saved.word(S_RAIL) != rail - marked:
        fail("rail capacity %d, not %d less the marked %d" % (saved.word(S_RAIL), rail, marked))
    if saved.word(S_MOVE_CITY) != 0 or saved.word(S_MOVE_RAIL) != 0 or \
            any(struct.unpack_from("<20i", saved.state, S_MOVES)):
        fail("the factory move marks were not cleared after the move")
    top = saved.named(HIGH_COMMAND)
    returned = saved.unit(flak["id"])
    if not top or returned["hhq"] != top[0]["id"] or returned["move"] != -1:
        fail("%s was not returned to %s this turn: %s" % (flak["name"], HIGH_COMMAND, returned))
    if saved.admin(2) != admin - RESERVE_COST:
        fail("admin points %d, not the %d of the turn's start less %d" % (saved.admin(2), admin, RESERVE_COST))
    print("shots in %s: %s -> %s: %s; rail %d -> %d; %s to %s; %s supplies an HQ" % (
        shots, SOURCE, TARGET, new, rail, saved.word(S_RAIL), flak["name"], HIGH_COMMAND, depot.name))


if __name__ == "__main__":
    main()
