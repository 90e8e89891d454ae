#!/usr/bin/env python3
"""The editor's CSV tab from an input script (see editor_csv.txt): the game
starts on the main menu, enters the editor, loads the sample scenario
through the scenario list and opens the CSV tab; it exports, exports again
with the Cities name emptied, imports a damaged units file, exports the
units as that refusal left them, imports an edited units file and exports
the units again.

Before the run the runner writes, from the tool's export of the scenario,
the edited units file (one unit's morale raised) and the damaged one (the
same raise, and further down a value its column cannot hold). After the run
it checks the screenshots (each status shows and the refusal's message
appears) and the files: the first export wrote the eight files with their
headers and CR LF rows, the second did not write the emptied Cities file
again, the export after the refused import equals the first (nothing held
changed, the raised morale included) and the export after the good import
equals the edited file (the raise taken in, nothing else changed).

usage: run_editor_csv.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, fill_script, load_shots, prepare, run_game  # noqa: E402

SCENARIO_FILE, SCENARIO_NAME = "border41.scn", "Border Battles 1941"
# The eight files in their slots' order: the name's suffix and the record
# slots the file covers.
FILES = (("_unit.csv", 8192), ("_ob.csv", 1024), ("_city.csv", 2000), ("_leader.csv", 2000),
         ("_airgroup.csv", 4096), ("_aircraft.csv", 1024), ("_ground.csv", 4096), ("_device.csv", 2048))
UNITS, CITIES = 0, 2
# The rows of the tab: slot i's label at x 350 and its name with its status
# at x 500, on the line (16 + 2 i) l, where l is font 9's line step (its
# height + 1: Courier New 9, 12 pixels high, steps 15): a row every two lines.
LINE = 15
ROW_TOP, ROW_STEP, ROW_HEIGHT = 16 * LINE, 2 * LINE, 18
LABEL_BOX, VALUE_BOX = (350, 480), (500, 900)
LINK_COLOUR = (0xbb, 0xff, 0xff)
# The message window above the rows.
MESSAGE_BOX = (190, 140, 760, 205)
# The points the script clicks, in layout pixels: the buttons and the row
# labels of the Units and Cities files.
POINTS = {"EXPORT": "284 667", "IMPORT": "724 667", "UNITS": "370 %d" % (ROW_TOP + UNITS * ROW_STEP + 8),
          "CITIES": "370 %d" % (ROW_TOP + CITIES * ROW_STEP + 8)}
# A name is at most 254 characters; the prompt starts with the current one
# and its caret at the end.
CLEAR = "\n".join(["key backspace"] * 40)
# The damaged row: a unit slot far down the file (line = slot + 2), and a
# value no unsigned byte holds.
DAMAGED_SLOT, DAMAGED_KEY, DAMAGED_VALUE = 8000, "frozen", "300"
MORALE_RAISE = 11


def read(path):
    with open(path, "rb") as f:
        return f.read()


def rows(data):
    """The lines of a file written with CR LF after each, or None."""
    if not data.endswith(b"\r\n"):
        return None
    lines = data[:-2].split(b"\r\n")
    return None if any(b"\n" in line for line in lines) else lines


def edit(lines, slot, key, value):
    """The lines with the field of key in the row of slot set to value."""
    keys = lines[0].split(b",")
    column = keys.index(key)
    out = list(lines)
    fields = out[slot + 1].split(b",")
    if len(fields) != len(keys):
        fail("the unit file's row %d holds %d fields, not %d" % (slot, len(fields), len(keys)))
    fields[column] = value
    out[slot + 1] = b",".join(fields)
    return out


def joined(lines):
    return b"".join(line + b"\r\n" for line in lines)


def prepare_units(tool, data, csv):
    """The edited and the damaged units file, from the tool's export: the
    raised unit's slot and morale before and after."""
    r = subprocess.run([tool, "csv-export", "--data", data, os.path.join(data, "dat", "scen", SCENARIO_FILE),
                        "--name", "tool"], capture_output=True, text=True)
    if r.returncode != 0:
        fail("orvane-tool csv-export: %s" % r.stderr)
    lines = rows(read(os.path.join(csv, "tool_unit.csv")))
    if lines is None:
        fail("tool_unit.csv: not CR LF lines")
    keys = lines[0].split(b",")
    morale, kind = keys.index(b"morale"), keys.index(b"type")
    slot = next((s for s in range(1, len(lines) - 1) if lines[s + 1].split(b",")[kind] != b"0"), None)
    if slot is None:
        fail("tool_unit.csv holds no unit")
    before = int(lines[slot + 1].split(b",")[morale])
    after = before + MORALE_RAISE
    edited = edit(lines, slot, b"morale", str(after).encode())
    damaged = edit(edited, DAMAGED_SLOT, DAMAGED_KEY.encode(), DAMAGED_VALUE.encode())
    with open(os.path.join(csv, "edited_unit.csv"), "wb") as f:
        f.write(joined(edited))
    with open(os.path.join(csv, "damaged_unit.csv"), "wb") as f:
        f.write(joined(damaged))
    return slot, before, after


def row_box(slot, columns):
    return (columns[0], ROW_TOP + ROW_STEP * slot, columns[1], ROW_TOP + ROW_STEP * slot + ROW_HEIGHT)


def same_value(a, b, slot):
    """Whether slot's name and status read alike in both shots."""
    return differs(a, b, row_box(slot, VALUE_BOX)) == 0


def count_colour(shot, box, colour):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if shot[y][x] == colour)


def check_shots(p):
    others = [s for s in range(len(FILES)) if s != CITIES]
    for slot in range(len(FILES)):
        if count_colour(p["csv_tab"], row_box(slot, LABEL_BOX), LINK_COLOUR) < 10:
            fail("csv_tab.png: the label of row %d is not in the link colour" % slot)
        if count_colour(p["csv_tab"], row_box(slot, VALUE_BOX), LINK_COLOUR) > 0:
            fail("csv_tab.png: the file name of row %d is in the link colour" % slot)
        if same_value(p["csv_tab"], p["exported"], slot):
            fail("exported.png: row %d shows no status after the export" % slot)
    if same_value(p["exported"], p["name_emptied"], CITIES):
        fail("name_emptied.png: the emptied Cities row did not change")
    for slot in others:
        if not same_value(p["exported"], p["name_emptied"], slot):
            fail("name_emptied.png: row %d changed with the Cities name" % slot)
        # Written again: " - SUCCESS" as after the first export.
        if not same_value(p["exported"], p["exported_again"], slot):
            fail("exported_again.png: row %d does not show the first export's status" % slot)
    if not same_value(p["name_emptied"], p["exported_again"], CITIES):
        fail("exported_again.png: the Cities row does not show \" - SKIPPED\" as at the emptying")
    if differs(p["exported_again"], p["import_refused"], MESSAGE_BOX) < 500:
        fail("import_refused.png: no message about the damaged file")
    if differs(p["import_refused"], p["import_failed"], row_box(UNITS, VALUE_BOX)) < 20:
        fail("import_failed.png: the damaged file's row shows no status")
    for slot in others:
        # Nothing was read: the files after the refused one show no status.
        if slot != UNITS and not same_value(p["csv_tab"], p["import_failed"], slot):
            fail("import_failed.png: row %d shows a status though nothing was imported" % slot)
        if slot != UNITS and not same_value(p["exported"], p["imported"], slot):
            fail("imported.png: row %d does not show \" - SUCCESS\"" % slot)
    if not same_value(p["name_emptied"], p["import_failed"], CITIES) or \
            not same_value(p["name_emptied"], p["imported"], CITIES):
        fail("the Cities row does not stay at \" - SKIPPED\" through the imports")
    if same_value(p["import_failed"], p["imported"], UNITS):
        fail("imported.png: the edited file's row reads as the damaged one's")


def check_files(csv, damaged, slot):
    first = [os.path.join(csv, SCENARIO_NAME + suffix) for suffix, _ in FILES]
    for path, (_, count) in zip(first, FILES):
        if not os.path.exists(path):
            fail("the export wrote no %s" % os.path.basename(path))
        lines = rows(read(path))
        if lines is None or not lines[0].startswith(b"id,name,") or len(lines) != count + 1:
            fail("%s: not a header and %d rows ended by CR LF" % (os.path.basename(path), count))
        if any(not lines[r + 1].startswith(b"%d," % r) for r in range(count)):
            fail("%s: a row out of its slot's order" % os.path.basename(path))
    # The second export wrote every file but the emptied Cities one again.
    if os.stat(first[CITIES]).st_mtime_ns >= os.stat(first[UNITS]).st_mtime_ns:
        fail("the second export wrote the Cities file, whose name was empty")
    if read(os.path.join(csv, "damaged_unit.csv")) != damaged:
        fail("the import changed the damaged file")
    kept = read(os.path.join(csv, "kept_unit.csv"))
    if kept != read(first[UNITS]):
        fail("kept_unit.csv: the refused import changed the units")
    after = read(os.path.join(csv, "after_unit.csv"))
    if after != read(os.path.join(csv, "edited_unit.csv")):
        fail("after_unit.csv: the units differ from the edited file imported")
    if rows(after)[slot + 1] == rows(kept)[slot + 1]:
        fail("after_unit.csv: unit slot %d's raised morale was not taken in" % slot)


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    csv = os.path.join(data, "dat", "CSV")
    if not os.path.isdir(csv):
        fail("the sample data set has no CSV folder")
    slot, before, after = prepare_units(tool, data, csv)
    damaged = read(os.path.join(csv, "damaged_unit.csv"))
    values = dict(POINTS, CLEAR=CLEAR)
    run_game(orvane, data, fill_script(script, os.path.join(work, "editor_csv_filled.txt"), values), shots,
             timeout=500)
    names = ("csv_tab", "export_question", "exported", "name_emptied", "exported_again", "import_refused",
             "import_failed", "imported", "exported_after")
    check_shots(load_shots(shots, names))
    check_files(csv, damaged, slot)
    print("shots in %s: exported, exported with Cities skipped, a damaged units file refused with nothing "
          "changed, unit slot %d's morale %d -> %d imported" % (shots, slot, before, after))


if __name__ == "__main__":
    main()
