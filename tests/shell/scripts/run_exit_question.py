#!/usr/bin/env python3
"""The exit question as a person meets it: the game runs on a generated data
folder from an input script; closing the window asks "Exit the game ?", "n"
keeps the game running, "y" ends it with exit code 0 and both settings files
of 800 bytes. The game takes its own screenshots; this checks their pixels.
SIGTERM and SIGINT end the game at once, without the question (nobody
answers a signal), exit code 0 and the settings written.

usage: run_exit_question.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import signal
import subprocess
import sys
import time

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
    for sig in (signal.SIGTERM, signal.SIGINT):
        ended_by_signal(orvane, data, work, sig)
    print("ok: asked twice, kept running after 'n', ended after 'y'; a signal ended it without asking")


def ended_by_signal(orvane, data, work, sig):
    """The game on a script that waits for long after its first shot: the
    signal, sent once the shot is there, ends it without the question."""
    script = os.path.join(work, "signal.txt")
    shots = os.path.join(work, "signal_shots")
    with open(script, "w") as f:
        f.write("wait 5\nshot up\nwait 100000000\n")
    for path in [os.path.join(data, "dat", "save", n) for n in ("tevpref.dat", "tevgame.dat")] + \
            [os.path.join(shots, "up.png")]:
        if os.path.exists(path):
            os.remove(path)
    proc = subprocess.Popen([orvane, "--data", data, "--no-video", "--fast", "--script", script, "--shot-dir",
                             shots], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.time() + 240
    while not os.path.exists(os.path.join(shots, "up.png")):
        if proc.poll() is not None or time.time() > deadline:
            proc.kill()
            fail("the game did not come up for the signal test: %s" % proc.communicate()[1][-300:])
        time.sleep(0.2)
    proc.send_signal(sig)
    try:
        _, err = proc.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        fail("signal %d did not end the game (it asks a question nobody answers)" % sig)
    if proc.returncode != 0 or ("ended by signal %d" % sig) not in err:
        fail("signal %d: exit code %d, output %r" % (sig, proc.returncode, err[-300:]))
    for name in ("tevpref.dat", "tevgame.dat"):
        read_settings(data, name)


if __name__ == "__main__":
    main()
