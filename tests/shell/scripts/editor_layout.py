"""Where the scenario editor draws the rows its screen scripts click.

Every editor screen steps its rows by font 9's line step LINE, the face's
height + 1: Courier New 9 (12 pixels at 96 dpi) is drawn in Liberation Mono,
14 pixels high, so a line every 15 pixels (the rasteriser's tests hold that
size's step). A row's link is as high as the face, LINE - 1 pixels from the
row's top; a click aims at its middle, so that it stays inside the row
whatever the step.

The functions answer "X Y" texts for the scripts' @NAME@ places, and boxes
(x0, y0, x1, y1) for the runners' pixel probes.
"""

LINE = 15
# The layout's height; the Ground Elem and Aircraft tabs shrink their step
# so that their 48 rows stay above the file bar.
LAYOUT_HEIGHT = 768
ELEMENT_LINE = min(LINE, (LAYOUT_HEIGHT - 45) // 48)
AIRCRAFT_LINE = min(LINE, (LAYOUT_HEIGHT - 40) // 48)


def middle(top, step=LINE):
    """The y of a row's middle from its top."""
    return top + (step - 1) // 2


def point(x, top, step=LINE):
    """A click on the row drawn from y top, at x."""
    return "%d %d" % (x, middle(top, step))


def row_box(x0, x1, top, step=LINE):
    """The probe box over one row from y top."""
    return (x0, top, x1, top + step)


# --- The pick lists (the HQ, element, device, aircraft and city lists). ---
# FIND and NEXT at x 651 from line 8; the rows from 2 lines + 145; the HQ
# list's PICK on line 17 at x 10, the element list's on line 30 at x 325;
# the factory move's "Move to:" on line 6 at x 325.
PICK_FIND = point(655, 8 * LINE)
HQ_PICK = point(14, 17 * LINE)
ELEMENT_PICK_TOP = 30 * LINE
ELEMENT_PICK = point(330, ELEMENT_PICK_TOP)
MOVE_TO = point(330, 6 * LINE)


def pick_row_top(row):
    return 2 * LINE + 145 + row * LINE


def pick_row(row, x=730):
    return point(x, pick_row_top(row))


# --- The tabs. ---
# The record commands (FIND, NEXT, INSERT...) at x 651 from y 60.
RECORD_FIND = point(655, 60)
# A unit's or a formation type's 32 slots from y 140 (WID at x 10, QTY at
# x 60); a location's factory slots from y 120 (the name at x 160).
def slot_top(slot):
    return 140 + slot * LINE


def factory_top(slot):
    return 120 + slot * LINE


# The Units tab: HHQ on the second line from y 50; the centre block's lines
# from y 60 (the values at x 541): 0 MP-SMP, 2 TOE(OB), 3 motorization,
# 4 HQ type, 5 nation, 6 player, 7 Loc, 8 Delay, then for a unit that is
# still to arrive 9 Arrival, 10 Special, 11 Morale... and WITHDRAWAL LIST on
# line 29 (no command number, no withdrawal turn set).
UNIT_HHQ = point(14, 50 + LINE)


def unit_centre_top(line):
    return 60 + line * LINE


UNIT_ARRIVAL_LINE, UNIT_MORALE_LINE, UNIT_WITHDRAWAL_LIST_LINE = 9, 11, 29
# The TOE(OB) tab's record list: row i from y 200 at x 651.
def ob_record_top(row):
    return 200 + row * LINE


# The Locations tab: its lines from line 10 (values at x 500): player,
# nation, population, location, then the stores from supplies.
LOCATION_SUPPLIES_TOP = 14 * LINE
# The Leaders tab: rank on line 8 (4 pixels down) at x 170; the promotion
# table's first row on line 34 with its "# 1" at x 10.
LEADER_RANK_TOP = 8 * LINE + 4
LEADER_PROMOTION_TOP = 34 * LINE
# The Device tab: a field on its line (Penetration on 24) at x 110; FIND on
# line 8.
DEVICE_PENETRATION_TOP = 24 * LINE
DEVICE_FIND = PICK_FIND
# The Air Groups tab: FIND on line 8, Air Base on 20 at x 10, Aircraft on 22
# at x 110, Ready on 24 at x 465.
AIR_GROUP_FIND = PICK_FIND
AIR_BASE_TOP, AIR_GROUP_AIRCRAFT_TOP, AIR_GROUP_READY_TOP = 20 * LINE, 22 * LINE, 24 * LINE
# The Ground Elem tab: FIND on line 8; the weapon slots from y 120 (the
# device at x 10, QTY at x 60, the facing at x 325); the first year on line
# 22 at x 465.
ELEMENT_FIND = point(655, 8 * ELEMENT_LINE, ELEMENT_LINE)
ELEMENT_YEAR_TOP = 22 * ELEMENT_LINE


def weapon_slot_top(slot):
    return 120 + slot * ELEMENT_LINE
# The Aircraft tab: FIND on line 8, cruise speed on line 33 at x 150,
# METRIC/IMPERIAL UNITS on line 47 at x 325.
AIRCRAFT_FIND = point(655, 8 * AIRCRAFT_LINE, AIRCRAFT_LINE)
AIRCRAFT_CRUISE_TOP = 33 * AIRCRAFT_LINE
AIRCRAFT_UNITS = point(330, 47 * AIRCRAFT_LINE, AIRCRAFT_LINE)

# --- The Main tab. ---
# The commands at x 745 every 1.5 lines under "F U N C T I O N S" (y 60),
# from 1.5 lines below it but not above y 88: the functions frame's edge
# runs from y 81 to 83, and font 9's capitals start 2 pixels below a row's
# top.
FUNCTIONS_EDGE = (81, 83)
MAIN_COMMAND_STEP = LINE * 3 // 2
MAIN_COMMANDS_TOP = max(60 + MAIN_COMMAND_STEP, 88)


def main_command(index, x=850):
    """A click on the index-th command of the Main tab (while the recorded
    script is off, every command up to the last is shown)."""
    return point(x, MAIN_COMMANDS_TOP + index * MAIN_COMMAND_STEP)
