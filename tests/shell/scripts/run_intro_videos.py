#!/usr/bin/env python3
"""The intro videos at start-up as a person meets them: the game runs with its
videos on a generated data folder from an input script. A shot in the middle
of each video shows that video's picture (the sample clips are plain fields
of their own colour, centred on black); the click before the first shot did
not stop the first video, each key skipped the video it fell in, and the
main menu followed the last one. The game takes its own screenshots; this
checks their pixels.

usage: run_intro_videos.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, load_shots, prepare, run_game  # noqa: E402

# The sample clips' colours (tools/sample/sample_videos.h), in the order they play.
VIDEOS = (("intro_first", "velderintro.wmv", (0x1E, 0x5A, 0x3C)),
          ("intro_second", "tolmintro.wmv", (0x6E, 0x28, 0x28)),
          ("intro_third", "Orvane.wmv", (0x28, 0x3C, 0x78)))


def near(pixel, rgb, tolerance=16):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, rgb))


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    for _, name, _ in VIDEOS:
        if not os.path.getsize(os.path.join(data, "dat", "video", name)):
            fail("the sample data holds no " + name)
    run_game(orvane, data, script, shots, videos=True)
    pictures = load_shots(shots, [shot for shot, _, _ in VIDEOS] + ["intro_menu"])

    # A 640 x 480 clip centred on 1024 x 768: (192, 144) to (832, 624). The
    # points lie clear of the clip's moving square and growing bar.
    inside = [(512, 384), (250, 300), (780, 520)]
    outside = [(10, 10), (100, 384), (1000, 700), (512, 100), (512, 700)]
    for shot, name, rgb in VIDEOS:
        rows = pictures[shot]
        for x, y in inside:
            if not near(rows[y][x], rgb):
                fail("%s.png: not the picture of %s at (%d, %d): %s" % (shot, name, x, y, rows[y][x]))
        for x, y in outside:
            if rows[y][x] != (0, 0, 0):
                fail("%s.png: not black beside the video at (%d, %d): %s" % (shot, x, y, rows[y][x]))

    rows = pictures["intro_menu"]
    if any(near(rows[y][x], VIDEOS[2][2]) for x, y in inside):
        fail("intro_menu.png: the last video is still on the screen")
    if all(rows[y][x] == (0, 0, 0) for x, y in inside + outside):
        fail("intro_menu.png: nothing drawn after the videos")
    print("ok: each intro video showed its picture, a click left it playing, a key skipped it")


if __name__ == "__main__":
    main()
