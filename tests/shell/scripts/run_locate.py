#!/usr/bin/env python3
"""The locate pop-up (see locate.txt): the game starts the sample scenario
with both sides played by people and takes its own screenshots.

'h' opens the pop-up in the middle of the screen with the map and its bar
gone; the City tab shows its search field; "brest" (any case) finds Brest,
whose name, size, hex, nation and owner appear in the pop-up's right-hand
box; its go button closes the pop-up, centres the map on Brest with its
city panel open and the bar naming it; Esc closes a pop-up opened again;
the Hex tab's field shows the hex of an Axis unit typed into its two
prompts, and its go button brings the map back with that hex marked over
the unit (the located-hex marker's opaque ring colour), a mark that choosing
another tab takes away.
Then the commander's report: a click on the first unit row's name opens the
pop-up menu beside the pointer, and its "Set OB Filter" changes the list.

usage: run_locate.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, fill_script, load_shots, prepare, run_scenario  # noqa: E402
from run_editor import UNIT_SIZE, UNITS, blocks  # noqa: E402

# The pop-up: 400 x 200 at (312, 284) of the 1024 x 768 layout, its frame
# inset by 11; the radio image of the City tab, the search field and the go
# button in the pop-up's own pixels.
POPUP = (323, 295, 701, 473)
LEFT, TOP = 312, 284
CITY_TAB = (LEFT + 15 + 9, TOP + 125 + 9)
HEX_TAB = (LEFT + 15 + 9, TOP + 105 + 9)
# The Hex tab's field is as short as its text ("0, 0").
HEX_CLICK = (LEFT + 15 + 8, TOP + 44 + 8)
FIELD = (LEFT + 15 + 40, TOP + 44 + 8)
GO = (LEFT + 135 + 9, TOP + 82 + 9)
# The found location's lines and the tab's title.
FOUND_LINES = (LEFT + 135, TOP + 120, LEFT + 390, TOP + 185)
TITLE = (LEFT + 10, TOP + 12, LEFT + 200, TOP + 35)
# The Hex tab's field ("12, 40").
HEX_FIELD = (LEFT + 15, TOP + 40, LEFT + 130, TOP + 62)
# The side-panel column at the right of the map, and the command bar's line
# of the selected location.
COLUMN = (814, 145, 1014, 600)
BAR_LOCATION = (820, 34, 1010, 56)
# The report's first unit row (font 2 rows from y 125 + a row step), the
# menu that opens 5 pixels below the pointer, its "Set OB Filter" line, and
# the rows below the first.
ROW = (40, 146)
MENU = (ROW[0] + 12, ROW[1] + 16, ROW[0] + 108, ROW[1] + 95)
OB_FILTER = (ROW[0] + 30, ROW[1] + 5 + 60 + 6)
LIST = (10, 200, 600, 700)
# The map below the command bar, and the opaque ring of the located-hex
# marker (0xFF325A5A).
MAP = (0, 135, 1024, 768)
MARK_RING = (0x32, 0x5A, 0x5A)


def axis_unit_hex(data):
    """The hex of the first Axis unit on the map well inside the sample's
    play area (x 62..90, y 50..95)."""
    units = blocks(os.path.join(data, "dat", "scen", "border41.scn"))[UNIT_SIZE * UNITS]
    for i in range(1, UNITS):
        player, _, obtype = struct.unpack_from("<hhh", units, i * UNIT_SIZE + 384)
        x, y = struct.unpack_from("<ii", units, i * UNIT_SIZE + 392)
        if player == 1 and obtype > 0 and 64 <= x <= 88 and 53 <= y <= 92:
            return x, y
    fail("the sample has no Axis unit inside its play area")


def ring_points(shot):
    x0, y0, x1, y1 = MAP
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if shot[y][x] == MARK_RING)


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    hex_x, hex_y = axis_unit_hex(data)
    filled = fill_script(script, os.path.join(work, "locate.txt"),
                         {"HEX_X": str(hex_x), "HEX_Y": str(hex_y), "CITY_TAB": "%d %d" % CITY_TAB, "HEX_TAB": "%d %d" % HEX_TAB, "HEX_CLICK": "%d %d" % HEX_CLICK, "FIELD": "%d %d" % FIELD, "GO": "%d %d" % GO,
                          "ROW": "%d %d" % ROW, "OB_FILTER": "%d %d" % OB_FILTER})
    run_scenario(orvane, data, filled, shots, "none")
    names = ("map_before", "locate_open", "locate_city_tab", "locate_found", "located", "locate_again",
             "locate_closed", "locate_hex_tab", "locate_hex", "located_hex", "located_hex_cleared", "report_units", "report_unit_menu", "report_ob_filter")
    p = load_shots(shots, names)
    opened = differs(p["map_before"], p["locate_open"], POPUP, 2)
    if opened < 3000:
        fail("locate_open.png: no pop-up over the map (%d points changed)" % opened)
    titled = differs(p["locate_open"], p["locate_city_tab"], TITLE, 1)
    if titled < 50:
        fail("locate_city_tab.png: no tab title after the City tab's click (%d points changed)" % titled)
    found = differs(p["locate_city_tab"], p["locate_found"], FOUND_LINES, 1)
    if found < 200:
        fail("locate_found.png: no location shown after the search (%d points changed)" % found)
    gone = differs(p["locate_found"], p["located"], POPUP, 2)
    if gone < 3000:
        fail("located.png: the pop-up did not close (%d points changed)" % gone)
    panel = differs(p["map_before"], p["located"], COLUMN, 2)
    if panel < 2000:
        fail("located.png: the map did not move to the city (%d points changed)" % panel)
    named = differs(p["map_before"], p["located"], BAR_LOCATION, 1)
    if named < 50:
        fail("located.png: the bar names no selected location (%d points changed)" % named)
    again = differs(p["located"], p["locate_again"], POPUP, 2)
    if again < 3000:
        fail("locate_again.png: 'h' did not open the pop-up again (%d points changed)" % again)
    closed = differs(p["locate_again"], p["locate_closed"], POPUP, 2)
    if closed < 3000:
        fail("locate_closed.png: Esc did not close the pop-up (%d points changed)" % closed)
    hexed = differs(p["locate_again"], p["locate_hex_tab"], TITLE, 1)
    if hexed < 50:
        fail("locate_hex_tab.png: no Hex tab after its click (%d points changed)" % hexed)
    field = differs(p["locate_hex_tab"], p["locate_hex"], HEX_FIELD, 1)
    if field < 30:
        fail("locate_hex.png: the field shows no typed hex (%d points changed)" % field)
    marked = ring_points(p["located_hex"])
    if marked < 40:
        fail("located_hex.png: the hex %d,%d is not marked on the map (%d ring points)" % (hex_x, hex_y, marked))
    cleared = ring_points(p["located_hex_cleared"])
    if cleared * 4 > marked:
        fail("located_hex_cleared.png: the mark stayed after another tab was chosen (%d ring points, %d before)"
             % (cleared, marked))
    menu = differs(p["report_units"], p["report_unit_menu"], MENU, 1)
    if menu < 500:
        fail("report_unit_menu.png: no unit menu beside the pointer (%d points changed)" % menu)
    filtered = differs(p["report_unit_menu"], p["report_ob_filter"], LIST, 2)
    if filtered < 500:
        fail("report_ob_filter.png: the list did not change with the formation filter (%d points changed)"
             % filtered)
    print("shots in %s" % shots)


if __name__ == "__main__":
    main()
