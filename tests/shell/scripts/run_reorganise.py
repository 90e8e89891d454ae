#!/usr/bin/env python3
"""Break-down, merge and corps formation from the map keys (see
reorganise.txt): the game starts the sample scenario with both sides played
by people and takes its own screenshots.

The Axis turn: the hex list at the right edge of the map shows one block for
the lone German division, three for its parts after 'b', and one again after
the second 'b'. The Soviet turn: three blocks for the stack of two rifle
divisions and a rifle brigade, one for the rifle corps that 'b' forms of
them while the admin points in the command bar fall by 20, three again after
'b' on the corps; the game saved at the end holds the three divisions.

usage: run_reorganise.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import re
import string
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, tool_answer  # noqa: E402

# The hex unit list at the right edge: one 200-pixel block per unit from
# y 145; below the first block the column is empty with one unit listed.
BELOW_FIRST = (824, 345, 1024, 740)
# The side's admin points in the command bar: white digits from (825, 93).
ADMIN = (820, 88, 880, 106)
# The jump map: one pixel per hex from (10, 768 - 150).
JUMP_LEFT, JUMP_TOP = 10, 618
# At the opening zoom (a hex 50 pixels wide and high) the jump map centres
# the view so that the top-left corner of the hex's cell lies at (512, 384);
# the hex's art fills the cell left of it, odd rows half a hex on.
CENTRE_X, CENTRE_Y, HEX = 512, 384, 50
UNIT_LINE = re.compile(r"^\s*\d+\s+(.+?)\s+\((\d+), (\d+)\)")


def differs(a, b, box, step=2):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step) if a[y][x] != b[y][x])


def soviet_units(tool, data, save, work=None):
    """(name, x, y) of each Soviet unit of a saved game, as the tool's supply
    listing gives them."""
    return side_units(tool, data, save, 2, work)


def side_units(tool, data, save, side, work=None):
    """(name, x, y) of each unit of a side in a saved game (the tool's
    answer kept in the cache beside work, where one is given)."""
    args = ["supply", "--data", data, save, str(side)]
    if work is None:
        r = subprocess.run([tool] + args, capture_output=True, text=True)
    else:
        r = tool_answer(tool, args, data, work)
    if r.returncode != 0:
        fail("orvane-tool supply %s: %s" % (save, r.stderr))
    units = []
    for line in r.stdout.splitlines():
        m = UNIT_LINE.match(line)
        if m:
            units.append((m.group(1), int(m.group(2)), int(m.group(3))))
    return units


def names_at(units, x, y):
    return sorted(name for name, ux, uy in units if (ux, uy) == (x, y))


def start_units(tool, data, work):
    """(name, x, y) of each Soviet unit at the start of the sample scenario."""
    start = os.path.join(work, "start.sav")
    r = tool_answer(tool, ["newgame", "--data", data, "border41", start, "--seed", "5", "--ai", "none"], data, work,
                    [start])
    if r.returncode != 0:
        fail("orvane-tool newgame: %s" % r.stderr)
    return soviet_units(tool, data, start, work)


def rifle_stack(tool, data, work):
    """The hex of the sample's "3rd" rifle brigade, which stands with two
    rifle divisions."""
    units = start_units(tool, data, work)
    hexes = [(x, y) for name, x, y in units if name == "3rd Rifle Brigade"]
    if len(hexes) != 1:
        fail("the sample holds %d units named 3rd Rifle Brigade" % len(hexes))
    x, y = hexes[0]
    stack = names_at(units, x, y)
    if len(stack) != 3 or sum(1 for n in stack if n.endswith("Rifle Division")) != 2:
        fail("the 3rd Rifle Brigade's hex (%d, %d) holds %s" % (x, y, stack))
    return x, y


def glyphs(rows, box):
    """The bright characters in the box, each as the set of its lit points
    relative to its left edge, split at empty columns."""
    x0, y0, x1, y1 = box
    lit = lambda x, y: min(rows[y][x]) > 150
    found, current, left = [], None, 0
    for x in range(x0, x1):
        column = {(x, y) for y in range(y0, y1) if lit(x, y)}
        if column and current is None:
            current, left = set(), x
        if column:
            current |= {(px - left, py) for px, py in column}
        elif current is not None:
            found.append(frozenset(current))
            current = None
    if current is not None:
        found.append(frozenset(current))
    return found


def fill_script(script, work, x, y):
    """The script with the jump map's point for the hex and the hex's point
    after the jump filled in."""
    if not (HEX // 2 < x < 170 and 6 < y < 130):
        fail("the stack's hex (%d, %d) lies where the view cannot centre on it" % (x, y))
    jump = "%d %d" % (JUMP_LEFT + x, JUMP_TOP + y)
    stack = "%d %d" % (CENTRE_X - HEX // 2 + (HEX // 2 if y % 2 else 0), CENTRE_Y + HEX // 2)
    with open(script) as f:
        text = string.Template(f.read()).substitute(JUMP=jump, STACK=stack)
    filled = os.path.join(work, os.path.basename(script))
    with open(filled, "w") as f:
        f.write(text)
    return filled


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    x, y = rifle_stack(tool, data, work)
    script = fill_script(script, work, x, y)
    args = [orvane, "--data", data, "--no-video", "--fast", "--seed", "5", "--scenario", "border41", "--ai",
            "none", "--script", script, "--shot-dir", shots]
    r = subprocess.run(args, timeout=500, capture_output=True, text=True)
    sys.stderr.write(r.stderr)
    if r.returncode != 0:
        fail("the game ended with %d" % r.returncode)
    if "ended before its script" in r.stderr:
        fail("the game ended before its script did")
    p = load_shots(shots, ("org_division", "org_parts", "org_merged", "sov_stack", "sov_corps", "sov_divisions"))

    # The Axis turn: one unit, its three parts, one unit again.
    grew = differs(p["org_division"], p["org_parts"], BELOW_FIRST)
    if grew < 1000:
        fail("org_parts.png: no second and third unit block below the first (%d points changed)" % grew)
    back = differs(p["org_division"], p["org_merged"], BELOW_FIRST)
    if back > 100:
        fail("org_merged.png: the parts' blocks stayed after the merge (%d points differ)" % back)

    # The Soviet turn: three units, the corps alone, three units again. The
    # column below the corps's block is as empty as below the lone German
    # division's.
    below = differs(p["org_division"], p["sov_corps"], BELOW_FIRST)
    if below > 100:
        fail("sov_corps.png: unit blocks below the corps (%d points differ from an empty column)" % below)
    for name in ("sov_stack", "sov_divisions"):
        shown = differs(p["sov_corps"], p[name], BELOW_FIRST)
        if shown < 1000:
            fail("%s.png: no second and third unit block below the first (%d points)" % (name, shown))
    # The admin points: the same three digits but the middle one after the
    # corps's 20, and no cost for the break-down.
    before, formed, broken = (glyphs(p[n], ADMIN) for n in ("sov_stack", "sov_corps", "sov_divisions"))
    if len(before) != 3 or len(formed) != 3:
        fail("sov_stack.png, sov_corps.png: not three digits of admin points at (825, 93)")
    if before[0] != formed[0] or before[2] != formed[2] or before[1] == formed[1]:
        fail("sov_corps.png: the admin points did not change in their tens only")
    if broken != formed:
        fail("sov_divisions.png: the admin points changed with the break-down")

    # The game saved after the break-down: the corps's three divisions in its
    # hex, the third in the brigade's place.
    quick = os.path.join(data, "dat", "save", "QuickSave.sav")
    stack = names_at(soviet_units(tool, data, quick), x, y)
    if len(stack) != 3 or not all(n.endswith(" Rifle Division") for n in stack):
        fail("the saved game's hex (%d, %d) holds %s, not the corps's three divisions" % (x, y, stack))
    print("shots in %s: one German unit, its three parts, one unit again; the Soviet stack, its corps, "
          "its divisions (%s)" % (shots, ", ".join(stack)))


if __name__ == "__main__":
    main()
