#!/usr/bin/env python3
"""The exit question as a person meets it: the game runs on a generated data
folder from an input script; closing the window asks "Exit the game ?", "n"
keeps the game running, "y" ends it with exit code 0 and both settings files
of 800 bytes. The game takes its own screenshots; this checks their pixels.

usage: run_exit_question.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, read_settings, run_game  # noqa: E402


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    run_game(orvane, data, script, shots)
    for name in ("tevpref.dat", "tevgame.dat"):
        read_settings(data, name)
    pictures = load_shots(shots, ("start", "asked", "after_no", "asked_again"))

    # The box lies centred over the main menu; its corners inside the frame,
    # its middle below the question and between the buttons. Where the box
    # is, the picture differs from the menu alone; beside it, it does not.
    inside = [(430, 350), (600, 420), (512, 380)]
    outside = [(300, 384), (700, 384), (512, 200), (512, 600)]
    start = pictures["start"]

    for name in ("asked", "asked_again"):
        rows = pictures[name]
        for x, y in inside:
            if rows[y][x] == start[y][x]:
                fail("%s.png: no box at (%d, %d): %s" % (name, x, y, rows[y][x]))
        for x, y in outside:
            if rows[y][x] != start[y][x]:
                fail("%s.png: something beside the box at (%d, %d)" % (name, x, y))
        # The question's white text in the box's upper part.
        if not any(min(rows[y][x]) > 200 for y in range(345, 375) for x in range(430, 600)):
            fail("%s.png: no question text in the box" % name)
    rows = pictures["after_no"]
    for x, y in inside:
        if rows[y][x] != start[y][x]:
            fail("after_no.png: a box at (%d, %d) where none should be" % (x, y))
    print("ok: asked twice, kept running after 'n', ended after 'y'")


if __name__ == "__main__":
    main()
