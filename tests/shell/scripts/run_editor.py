#!/usr/bin/env python3
"""The scenario editor from an input script (see editor.txt): the game is
started on the main menu, enters the editor, loads the sample scenario
through the scenario list, visits each tab, places a stack two hexes east on
the map and sets a victory location there, saves the scenario twice (the
second time over the first file), closes it and leaves the editor. This
checks the screenshots, then that the saved scenario holds the stack on its
new hex and the victory location, and that it plays: the tool's newgame
starts it, three turns are played with the game's checks, and the new game
holds the stack where it was placed.

usage: run_editor.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import gzip
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, fill_script, load_shots, prepare  # noqa: E402

UNIT_SIZE, UNITS = 676, 8192
CITY_SIZE, CITIES = 284, 5000
HEX_SIZE = 64
STATE_SIZE = 375120
TERRAIN_WATER = 2
SCENARIO = "Border Battles 1941"
# The jump map: one pixel per hex from (10, 768 - 150); a jump puts the
# hex at the map window's middle, or within a hex of it where the view is
# held inside the play area.
JUMP_X, JUMP_Y = 10, 618
CENTRE_X, CENTRE_Y = 512, 451
HEX_PITCH = 60
# At that zoom (three steps in) the view can centre on a hex this far from
# the play area's edges.
EDGE_X, EDGE_Y = 10, 7
# The file bar's commands along y 749 (font 5 from x 20, 30 pixels apart).
FILE_BAR = {"MAPX": 652, "SAVEX": 200, "CLOSEX": 752}


def blocks(path):
    """The blocks of a game file by their size: units, locations, hexes and
    the game state are told apart by it."""
    with open(path, "rb") as f:
        data = gzip.decompress(f.read())
    out, pos = {}, 4
    while pos + 20 <= len(data):
        _, _, size, _, kind = struct.unpack("<IiIII", data[pos:pos + 20])
        if size == 0:
            break
        if kind == 0:
            out[size] = data[pos + 20:pos + 20 + size]
        pos += 20 + size
    return out


def unit_at(units, i):
    base = i * UNIT_SIZE
    player, nat, obtype = struct.unpack_from("<hhh", units, base + 384)
    x, y = struct.unpack_from("<ii", units, base + 392)
    delay = struct.unpack_from("<i", units, base + 516)[0]
    hq = units[base + 528]
    return player, obtype, x, y, delay, hq


def pick(path):
    """A placed Axis combat unit whose hex two columns east is dry, empty and
    without a location, and a location of the play area away from both."""
    b = blocks(path)
    units, cities, hexes, state = b[UNIT_SIZE * UNITS], b[4 + CITY_SIZE * CITIES], b[300 * 300 * HEX_SIZE], \
        b[STATE_SIZE]
    max_x, max_y = state[331343], state[331344]
    taken = set()
    for i in range(1, UNITS):
        player, obtype, x, y, delay, hq = unit_at(units, i)
        if obtype > 0 and x > 0:
            taken.add((x, y))

    def hex_ok(x, y):
        if not (1 <= x < max_x and 0 <= y < max_y):
            return False
        terrain, _, city = struct.unpack_from("<iii", hexes, (x * 300 + y) * HEX_SIZE)
        return terrain != TERRAIN_WATER and city == 0 and (x, y) not in taken

    unit = None
    for i in range(1, UNITS):
        player, obtype, x, y, delay, hq = unit_at(units, i)
        if player == 1 and obtype > 0 and EDGE_X < x < max_x - EDGE_X - 2 and EDGE_Y < y < max_y - EDGE_Y and \
                delay <= 0 and hq == 0 and hex_ok(x + 2, y) and \
                sum(1 for j in range(1, UNITS) if unit_at(units, j)[2:4] == (x, y)) == 1:
            unit = (i, x, y)
            break
    if unit is None:
        fail("the sample scenario has no Axis unit with an empty hex two columns east")
    location = None
    for k in range(1, CITIES):
        x, y = struct.unpack_from("<ii", cities, 4 + k * CITY_SIZE + 52)
        # One location to a hex: the hex's own (the map shows that one).
        hex_city = struct.unpack_from("<i", hexes, (x * 300 + y) * HEX_SIZE + 8)[0] if 0 <= x < 300 and \
            0 <= y < 300 else 0
        if hex_city == k and EDGE_X < x < max_x and EDGE_Y < y < max_y and abs(x - unit[1]) > 3 and \
                struct.unpack_from("<h", state, 331366)[0] != k:
            location = (k, x, y)
            break
    if location is None:
        fail("the sample scenario has no location for the victory slot")
    return unit, location


def filled(script, work, unit, location):
    values = dict(FILE_BAR)
    values.update({"UJX": JUMP_X + unit[1], "UJY": JUMP_Y + unit[2], "LJX": JUMP_X + location[1],
                   "LJY": JUMP_Y + location[2], "CX": CENTRE_X, "CY": CENTRE_Y, "TX": CENTRE_X + 2 * HEX_PITCH})
    return fill_script(script, os.path.join(work, "editor_filled.txt"), values)


def differs(a, b, box, step=3):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    scen = os.path.join(data, "dat", "scen")
    unit, location = pick(os.path.join(scen, "border41.scn"))
    target = (unit[1] + 2, unit[2])
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script",
            filled(script, work, unit, location), "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    names = ("menu", "editor_empty", "scenario_list", "editor_main", "tab_units", "tab_air_groups",
             "tab_locations", "tab_leaders", "tab_toe", "tab_elements", "tab_aircraft", "tab_devices", "map",
             "map_selected", "map_placed", "vp_prompt", "vp_set", "back_in_editor", "saved", "overwrite_question",
             "close_question", "closed", "menu_again")
    p = load_shots(shots, names)

    # The editor's Main tab with nothing open shows one tab; with the
    # scenario open the tab bar and the banner change.
    if differs(p["menu"], p["editor_empty"], (0, 0, 1024, 768)) < 500:
        fail("editor_empty.png: the editor did not open")
    if differs(p["editor_empty"], p["editor_main"], (100, 15, 900, 45)) < 30:
        fail("editor_main.png: the tab bar did not grow with the scenario open")
    tabs = ["editor_main", "tab_units", "tab_air_groups", "tab_locations", "tab_leaders", "tab_toe",
            "tab_elements", "tab_aircraft", "tab_devices"]
    for a, b in zip(tabs, tabs[1:]):
        if differs(p[a], p[b], (20, 18, 900, 44), step=1) < 20:
            fail("%s.png: the active tab did not move" % b)
    if differs(p["tab_devices"], p["map"], (0, 0, 1024, 768)) < 1000:
        fail("map.png: the map did not open")
    if differs(p["map_selected"], p["map_placed"], (CENTRE_X - 90, CENTRE_Y - 30, CENTRE_X + 90, CENTRE_Y + 30),
               step=1) < 50:
        fail("map_placed.png: nothing moved east of the selected hex")
    if differs(p["vp_set"], p["vp_prompt"], (300, 250, 720, 520)) < 30:
        fail("vp_prompt.png: no input box asked for the points")
    if differs(p["back_in_editor"], p["tab_devices"], (0, 0, 1024, 60)) > 200:
        fail("back_in_editor.png: the map did not go back to the tab that opened it")
    if differs(p["saved"], p["overwrite_question"], (300, 250, 720, 520)) < 50:
        fail("overwrite_question.png: the second save asked nothing")
    if differs(p["closed"], p["editor_empty"], (0, 0, 1024, 60), step=1) > 50:
        fail("closed.png: CLOSE did not leave the editor with nothing open")
    if differs(p["menu_again"], p["menu"], (0, 0, 1024, 768)) > 2000:
        fail("menu_again.png: Exit Editor did not go back to the main menu")

    saved = os.path.join(scen, SCENARIO + ".scn")
    if not os.path.exists(saved):
        fail("SAVE SCENARIO wrote no '%s'" % saved)
    b = blocks(saved)
    units, state = b[UNIT_SIZE * UNITS], b[STATE_SIZE]
    placed = unit_at(units, unit[0])[2:4]
    if placed != target:
        fail("the saved scenario has unit %d at %s, not %s" % (unit[0], placed, target))
    cities = b[4 + CITY_SIZE * CITIES]
    if struct.unpack_from("<i", cities, 0)[0] != 2000:
        fail("the saved scenario's location count is not the editor's 2000 slots")
    vp = (struct.unpack_from("<h", state, 331366)[0], struct.unpack_from("<h", state, 331446)[0],
          struct.unpack_from("<h", state, 331506)[0])
    # The location clicked: the chosen one or a neighbour where the view
    # could not centre it, with the points typed.
    first = struct.unpack_from("<h", blocks(os.path.join(scen, "border41.scn"))[STATE_SIZE], 331366)[0]
    if vp[1:] != (3, 15) or vp[0] <= 0 or vp[0] == first:
        fail("the saved scenario's first Axis victory location is %s, not a new one with 3 and 15" % (vp,))

    game = os.path.join(work, "G.sav")
    r = subprocess.run([tool, "newgame", "--data", data, SCENARIO, game], capture_output=True, text=True)
    if r.returncode != 0:
        fail("newgame from the saved scenario: %s" % r.stderr)
    r = subprocess.run([tool, "play", "--data", data, game, "--turns", "3", "--out", os.path.join(work, "OUT"),
                        "--seed", "3", "--check"], capture_output=True, text=True, timeout=400)
    if r.returncode != 0:
        fail("three turns of the saved scenario: %s" % (r.stderr or r.stdout)[-400:])
    placed = unit_at(blocks(game)[UNIT_SIZE * UNITS], unit[0])[2:4]
    if placed != target:
        fail("the new game has unit %d at %s, not %s" % (unit[0], placed, target))
    print("ok: the editor's tabs, the map, the saves, CLOSE and Exit Editor; the scenario plays")


if __name__ == "__main__":
    main()
