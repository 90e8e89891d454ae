#!/usr/bin/env python3
"""The unit detail panel and its commands (see unit_panel.txt): the game
starts the sample scenario with the Soviet side played by the computer and
takes its own screenshots.

The runner finds in the scenario as the tool starts it a corps HQ alone in
its hex, the Axis construction HQ on damaged rail and the two worn German
divisions sharing a hex, fills their points on the jump map and on the map
into the script, and after the run checks the screenshots (the panel shows
and closes, its counter turns red with SET COLOR and back with the army
colours off, the unit screen opens, MERGE closes the merged division's panel
and leaves one block in the hex list, the HQ's list changes, the map
recentres, the rail line changes, the supply detail screen shows, DISBAND
takes the division out of the hex list) and the game saved with 'q': the
division motorized for the turn (2) with MAX TOE 75 and its own colour
0xFFFF0000, one of the worn pair left holding the elements of both, the
construction HQ's hex repaired (rail damage 1) and the side's admin points
lowered by the costs of motorizing and merging.

usage: run_unit_panel.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import gzip
import os
import string
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, tool_answer  # noqa: E402

# Saved records: block ids as stored under the file's version, record sizes
# and field offsets.
BLOCK_VERSION, BLOCK_HEXES, BLOCK_UNITS, BLOCK_STATE = 0, 2, 8, 19
UNIT_SIZE, MAX_UNITS = 676, 8192
HEX_SIZE, MAP_DIM = 64, 300
U_PLAYER, U_NAT, U_TYPE, U_X, U_Y, U_MOTORIZED, U_NAME = 384, 386, 388, 392, 396, 422, 432
U_HQ, U_HHQ, U_MAXTOE, U_COLOUR, U_DELAY = 528, 530, 572, 656, 516
U_MOVE, U_FROZEN = 418, 483
# The 32 element slots lead the record: type, number, disabled, damaged.
SLOTS, SLOT_SIZE = 32, 12
H_RAIL_DAMAGE = 61
S_ADMIN = 4996
# The jump map: one pixel per hex from (10, 768 - 150); at the opening zoom
# the view centres on the hex so that its cell's top-left corner lies at
# (512, 384).
JUMP_LEFT, JUMP_TOP = 10, 618
# The counter picture and the motorization line on the panel, and the admin
# points on the command bar.
COUNTER = (635, 200, 713, 270)
MOTORIZED_LINE = (500, 262, 640, 280)
ADMIN_FIGURE = (820, 88, 866, 106)
CENTRE_X, CENTRE_Y, HEX = 512, 384, 50
# The sample's two worn German divisions that share a hex.
WORN_PAIR = ("401st", "402nd")
# Elements per admin point of MOTORIZE (one at least), and MERGE's cost.
MOTORIZE_ELEMENTS_PER_POINT, MERGE_COST = 50, 1
# The lower value column of a division's panel (Construction Value,
# Transport Cost, In Supply) and the commands below it (SUPPLY DETAILS,
# ASSIGN). A line of the panel's 10-point text inks at most 13 rows of
# pixels and takes 15.
VALUE_COLUMN_FOOT = (500, 440, 712, 600)
TEXT_INK_HEIGHT, TEXT_LINE_HEIGHT = 13, 15
# The panel's links in layout pixels (the panel's lines advance by font 1's
# height + 1).
LINKS = {
    "MAX": "600 205", "COLOR": "520 755", "MOTORIZE": "530 735", "SCREEN_EXIT": "650 140",
    "HQ_RELOCATE": "530 715", "RRC": "920 290", "SUPPLY": "530 545", "MERGE": "530 715",
    "DISBAND": "530 695",
}
# An HQ's panel: its element table (one row per occupied slot of the first
# ten, from 150 + 4t, t = 16) and below it the support level line (y 320,
# ADD, SUB and LOCK 18 lower) and the list's title (y 360). A table that
# reaches y 320 moves that block down to its end.
LINE_STEP, HQ_SLOTS, AIR_BASE = 16, 10, 5
# An air base's panel: the foot of its value column from SUPPLY DETAILS to
# ADD / SUB / MOVE, and its attached list from its title down.
AIR_BASE_FOOT, AIR_BASE_LIST = (500, 538, 712, 630), (110, 358, 460, 700)
HQ_TABLE_TOP, HQ_BLOCK_TOP = 150 + 4 * LINE_STEP, 320


def hq_block_shift(rows):
    return max(0, HQ_TABLE_TOP + rows * LINE_STEP - HQ_BLOCK_TOP)


def hq_links(rows):
    """The points of the HQ block's links for an HQ with that many element rows."""
    d = hq_block_shift(rows)
    return {"HQ_TITLE": "150 %d" % (365 + d), "HQ_ADD": "328 %d" % (343 + d), "HQ_SUB": "368 %d" % (343 + d),
            "HQ_LOCK": "410 %d" % (343 + d)}


def blocks(path, wanted=(BLOCK_HEXES, BLOCK_UNITS, BLOCK_STATE)):
    """block number -> bytes of the wanted blocks of a saved game or scenario.
    The file is unpacked only as far as the last wanted block (a saved game
    unpacks to some 100 MB, most of it in blocks after these)."""
    chunks, targets = {}, None
    with gzip.open(path, "rb") as f:
        f.read(4)
        while True:
            head = f.read(20)
            if len(head) < 20:
                break
            _, ident, size, _, kind = struct.unpack("<IiIII", head)
            if size == 0:
                break
            body = f.read(size)
            if kind == 0:
                chunks[ident] = body
            if targets is None and ident == 0 and kind == 0:
                targets = {_stored(b, _version(chunks)) for b in wanted}
            if targets is not None and targets <= chunks.keys():
                break
    version = _version(chunks)
    return {b: chunks.get(_stored(b, version), b"") for b in wanted}


def _version(chunks):
    return struct.unpack("<I", chunks[0][:4])[0] if 0 in chunks else 3


def _stored(block, version):
    """The chunk number a block is stored under in a file of the version."""
    return block - 1 if version == 3 else block if version == 4 else block + version


class Game:
    def __init__(self, path):
        b = blocks(path)
        self.units, self.hexes, self.state = b[BLOCK_UNITS], b[BLOCK_HEXES], b[BLOCK_STATE]

    def field(self, unit, offset, fmt):
        return struct.unpack_from("<" + fmt, self.units, unit * UNIT_SIZE + offset)[0]

    def unit(self, i):
        name = self.units[i * UNIT_SIZE + U_NAME:i * UNIT_SIZE + U_NAME + 40].split(b"\0")[0].decode("cp1252")
        return {"id": i, "name": name, "player": self.field(i, U_PLAYER, "h"), "nat": self.field(i, U_NAT, "h"),
                "type": self.field(i, U_TYPE, "h"), "x": self.field(i, U_X, "i"), "y": self.field(i, U_Y, "i"),
                "hq": self.field(i, U_HQ, "h"), "hhq": self.field(i, U_HHQ, "h"),
                "motorized": self.field(i, U_MOTORIZED, "h"), "maxTOE": self.field(i, U_MAXTOE, "B"),
                "colour": self.field(i, U_COLOUR, "I"), "delay": self.field(i, U_DELAY, "h"),
                "move": self.field(i, U_MOVE, "h"), "frozen": self.field(i, U_FROZEN, "B")}

    def elements(self, unit):
        """Ready and damaged elements over the unit's slots."""
        total = 0
        for k in range(SLOTS):
            kind, num, _, dam = struct.unpack_from("<hhhh", self.units, unit * UNIT_SIZE + k * SLOT_SIZE)
            if kind != 0:
                total += num + dam
        return total

    def element_rows(self, unit, slots):
        """Occupied slots among the unit's first ones: its panel's element rows."""
        return sum(1 for k in range(slots)
                   if struct.unpack_from("<h", self.units, unit * UNIT_SIZE + k * SLOT_SIZE)[0] != 0)

    def all_units(self):
        return [self.unit(i) for i in range(1, min(MAX_UNITS, len(self.units) // UNIT_SIZE))
                if self.field(i, U_TYPE, "h") > 0]

    def rail_damage(self, x, y):
        return self.hexes[(x * MAP_DIM + y) * HEX_SIZE + H_RAIL_DAMAGE]

    def admin(self, side):
        return struct.unpack_from("<i", self.state, S_ADMIN + 4 * side)[0]


def points(x, y):
    """The jump map's point of the hex and the hex's point after the jump."""
    if not (HEX // 2 < x < 170 and 6 < y < 130):
        fail("the hex (%d, %d) lies where the view cannot centre on it" % (x, y))
    jump = "%d %d" % (JUMP_LEFT + x, JUMP_TOP + y)
    stack = "%d %d" % (CENTRE_X - HEX // 2 + (HEX // 2 if y % 2 else 0), CENTRE_Y + HEX // 2)
    return jump, stack


def targets(game):
    """A corps HQ of the Axis alone in its hex with units attached, free to
    move (a frozen one is not relocated), and the Axis construction HQ on
    damaged rail."""
    units = game.all_units()
    on_map = [u for u in units if u["x"] > 0 and u["delay"] <= 0]
    at = {}
    for u in on_map:
        at.setdefault((u["x"], u["y"]), []).append(u)
    corps = [u for u in on_map if u["player"] == 1 and u["hq"] == 4 and len(at[(u["x"], u["y"])]) == 1
             and u["frozen"] == 0 and u["move"] > 0
             and any(v["hhq"] == u["id"] for v in units) and HEX // 2 < u["x"] < 170 and 6 < u["y"] < 130]
    if not corps:
        fail("the sample holds no Axis corps HQ alone in its hex")
    builders = [u for u in on_map if u["player"] == 1 and u["hq"] == 6 and game.rail_damage(u["x"], u["y"]) >= 2]
    if not builders:
        fail("the sample holds no Axis construction HQ on damaged rail")
    bases = [u for u in on_map if u["player"] == 1 and u["hq"] == AIR_BASE and len(at[(u["x"], u["y"])]) == 1
             and HEX // 2 < u["x"] < 170 and 6 < u["y"] < 130]
    if not bases:
        fail("the sample holds no Axis air base alone in its hex")
    pair = [u for u in on_map if u["player"] == 1 and u["name"] in WORN_PAIR]
    if len(pair) != 2 or (pair[0]["x"], pair[0]["y"]) != (pair[1]["x"], pair[1]["y"]) or \
            len(at[(pair[0]["x"], pair[0]["y"])]) != 2:
        fail("the sample holds no two worn German divisions alone in one hex")
    return corps[0], builders[0], pair, bases[0]


def fill_script(script, work, corps, builder, pair, base, hq_rows):
    hq_jump, hq_stack = points(corps["x"], corps["y"])
    rr_jump, rr_stack = points(builder["x"], builder["y"])
    mg_jump, mg_stack = points(pair[0]["x"], pair[0]["y"])
    ab_jump, ab_stack = points(base["x"], base["y"])
    with open(script) as f:
        text = string.Template(f.read()).substitute(HQ_JUMP=hq_jump, HQ_STACK=hq_stack, RR_JUMP=rr_jump,
                                                    RR_STACK=rr_stack, MG_JUMP=mg_jump, MG_STACK=mg_stack,
                                                    AB_JUMP=ab_jump, AB_STACK=ab_stack,
                                                    **LINKS, **hq_links(hq_rows))
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    return filled


def red(shot, box):
    """Pixels of a strong red within box."""
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if shot[y][x][0] > 150 and
               shot[y][x][1] < 80 and shot[y][x][2] < 80)


def ink_bands(shot, box):
    """(top, bottom) of each run of pixel rows within box that hold text: a
    pixel far lighter than the panel's dark ground."""
    x0, y0, x1, y1 = box
    inked = [any(sum(shot[y][x]) > 360 for x in range(x0, x1)) for y in range(y0, y1)]
    bands, start = [], None
    for i, on in enumerate(inked + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            bands.append((y0 + start, y0 + i))
            start = None
    return bands


def overlapping_text(shot, box, lines):
    """What is wrong within box, or None: a band taller than one line of
    text (two texts drawn over each other, or a text over a frame line), two
    bands closer than a line apart (texts drawn into each other's line), or
    fewer bands than the lines that should stand there (texts merged)."""
    bands = ink_bands(shot, box)
    tall = [b for b in bands if b[1] - b[0] > TEXT_INK_HEIGHT]
    if tall:
        return "rows %s hold more than one line" % tall
    close = [(a[0], b[0]) for a, b in zip(bands, bands[1:]) if b[0] - a[0] < TEXT_LINE_HEIGHT]
    if close:
        return "lines at rows %s stand less than a line apart" % close
    if len(bands) < lines:
        return "%d lines where %d should stand apart: %s" % (len(bands), lines, bands)
    return None


def differs(a, b, box, step=2):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "soviet"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    first = Game(start)
    corps, builder, pair, base = targets(first)
    hq_rows = first.element_rows(corps["id"], HQ_SLOTS)
    script = fill_script(script, work, corps, builder, pair, base, hq_rows)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "border41", "--ai",
            "soviet", "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("unit_panel", "unit_colour", "colours_off", "unit_motorized", "unit_screen", "unit_screen_closed",
             "panel_closed", "merge_panel", "merged", "hq_panel", "hq_support", "hq_level", "hq_locked", "hq_relocated",
             "rail_repair", "rail_repaired", "air_base_panel", "supply_detail", "supply_closed", "unit_disbanded")
    p = load_shots(shots, names)

    panel = (90, 149, 710, 760)
    # The counter on the panel takes the unit's own colour while the army
    # colours are on, and loses it with them.
    if red(p["unit_colour"], COUNTER) < 200 or red(p["unit_panel"], COUNTER) > 20:
        fail("unit_colour.png: the counter did not turn red with SET COLOR 255, 0, 0")
    if red(p["colours_off"], COUNTER) > 20:
        fail("colours_off.png: the counter kept its colour with the army colours off")
    # No text runs over another: each line of the value column's foot and
    # each command below it stands apart.
    clash = overlapping_text(p["unit_panel"], VALUE_COLUMN_FOOT, 5)
    if clash:
        fail("unit_panel.png: texts run into each other: %s" % clash)
    # The HQ's element rows, its ASSIGN and support level line, ADD / SUB /
    # LOCK and the list's title each stand apart (an HQ of seven element
    # types once ran its last row into ASSIGN and the support level).
    d = hq_block_shift(hq_rows)
    clash = overlapping_text(p["hq_panel"], (110, HQ_TABLE_TOP, 460, 376 + d), hq_rows + 3)
    if clash:
        fail("hq_panel.png: texts run into each other (%d element rows): %s" % (hq_rows, clash))
    if differs(p["unit_panel"], p["panel_closed"], panel) < 2000:
        fail("unit_panel.png: no panel beside the map, or it stayed after its exit")
    # MOTORIZE: the panel's line turns to "MOTORIZED" and the command bar's
    # admin points go down.
    if differs(p["unit_colour"], p["unit_motorized"], MOTORIZED_LINE, 1) < 20:
        fail("unit_motorized.png: the panel's NON-MOTORIZED line did not change")
    if differs(p["unit_colour"], p["unit_motorized"], ADMIN_FIGURE, 1) < 5:
        fail("unit_motorized.png: the command bar's admin points did not change")
    if differs(p["unit_screen"], p["unit_screen_closed"], (101, 131, 689, 739)) < 2000:
        fail("unit_screen.png: the unit screen did not show, or did not close")
    if differs(p["merge_panel"], p["merged"], panel) < 2000:
        fail("merged.png: the merged division's panel stayed beside the map")
    if differs(p["merge_panel"], p["merged"], (824, 345, 1024, 545)) < 500:
        fail("merged.png: the second block of the hex list stayed after MERGE")
    if differs(p["hq_panel"], p["hq_support"], (110, 355 + d, 450, 700)) < 50:
        fail("hq_support.png: the HQ's list did not change with its title")
    if differs(p["hq_level"], p["hq_locked"], (300, 310 + d, 480, 335 + d)) < 20:
        fail("hq_locked.png: the support level line did not change")
    if differs(p["hq_locked"], p["hq_relocated"], (0, 135, 80, 600)) < 500:
        fail("hq_relocated.png: the map did not move with the relocation")
    if differs(p["rail_repair"], p["rail_repaired"], (824, 280, 1024, 305), 1) < 20:
        fail("rail_repaired.png: the construction HQ's rail line did not change")
    # The air base's panel: its value column's foot (SUPPLY DETAILS, the
    # aviation range, the commitment and ADD / SUB / MOVE below it) and its
    # attached groups' rows each stand apart.
    if differs(p["rail_repaired"], p["air_base_panel"], panel) < 2000:
        fail("air_base_panel.png: no panel of the air base beside the map")
    clash = overlapping_text(p["air_base_panel"], AIR_BASE_FOOT, 4)
    if clash:
        fail("air_base_panel.png: texts run into each other: %s" % clash)
    clash = overlapping_text(p["air_base_panel"], AIR_BASE_LIST, 2)
    if clash:
        fail("air_base_panel.png: the attached list's texts run into each other: %s" % clash)
    if differs(p["supply_detail"], p["supply_closed"], (256, 34, 768, 734)) < 5000:
        fail("supply_detail.png: the supply detail screen did not show, or did not close")

    if differs(p["supply_closed"], p["unit_disbanded"], (824, 145, 1024, 345)) < 500:
        fail("unit_disbanded.png: the division's block stayed in the hex list after DISBAND")

    saved = Game(os.path.join(data, "dat", "save", "QuickSave.sav"))
    toe = [u for u in saved.all_units() if u["player"] == 1 and u["maxTOE"] == 75]
    if len(toe) != 1:
        fail("the saved game holds %d Axis units with MAX TOE 75" % len(toe))
    u = toe[0]
    if u["motorized"] != 2:
        fail("%s: motorized %d, not 2" % (u["name"], u["motorized"]))
    if u["colour"] != 0xFFFF0000:
        fail("%s: colour 0x%08X, not 0xFFFF0000" % (u["name"], u["colour"]))
    b = saved.unit(builder["id"])
    if saved.rail_damage(b["x"], b["y"]) != 1:
        fail("%s: rail damage %d at (%d, %d), not 1" % (b["name"], saved.rail_damage(b["x"], b["y"]), b["x"],
                                                       b["y"]))
    kept = [v for v in saved.all_units() if v["player"] == 1 and v["name"] in WORN_PAIR]
    if len(kept) != 1:
        fail("the worn divisions were not merged into one: %s left" % [v["name"] for v in kept])
    both = sum(first.elements(v["id"]) for v in pair)
    if saved.elements(kept[0]["id"]) != both:
        fail("%s holds %d elements after MERGE, not the %d of both" % (kept[0]["name"],
                                                                       saved.elements(kept[0]["id"]), both))
    costs = max(1, first.elements(u["id"]) // MOTORIZE_ELEMENTS_PER_POINT) + MERGE_COST
    if saved.admin(1) != first.admin(1) - costs:
        fail("admin points %d, not the %d of the start less %d for MOTORIZE and MERGE" %
             (saved.admin(1), first.admin(1), costs))
    merged = [v["name"] for v in pair if v["id"] != kept[0]["id"]][0]
    print("shots in %s: %s motorized with MAX TOE 75 and its own colour; %s merged into %s; %s relocated; "
          "%s repaired (%d, %d); admin points %d -> %d" % (shots, u["name"], merged, kept[0]["name"], corps["name"],
                                                           b["name"], b["x"], b["y"], first.admin(1), saved.admin(1)))


if __name__ == "__main__":
    main()
