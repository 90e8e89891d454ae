#!/usr/bin/env python3
"""The exit question as a person meets it: the game runs on a generated data
folder from an input script; closing the window asks "Exit the game ?", "n"
keeps the game running, "y" ends it with exit code 0 and both settings files
of 800 bytes. The game takes its own screenshots; this checks their pixels.

usage: run_exit_question.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import zlib


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is no PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ": unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def main():
    orvane, tool, script, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data, shots = os.path.join(work, "data"), os.path.join(work, "shots")
    subprocess.run([tool, "sample", "--data", data], check=True, stdout=subprocess.DEVNULL)
    run = subprocess.run([orvane, "--data", data, "--no-video", "--fast", "--seed", "7", "--script", script,
                          "--shot-dir", shots], timeout=300, capture_output=True, text=True)
    sys.stderr.write(run.stderr)
    if run.returncode != 0:
        fail("the game ended with %d" % run.returncode)
    if "ended before its script" in run.stderr:
        fail("the game ended before its script did")
    for name in ("tevpref.dat", "tevgame.dat"):
        size = os.path.getsize(os.path.join(data, "dat", "save", name))
        if size != 800:
            fail("%s holds %d bytes" % (name, size))

    pictures = {}
    for name in ("start", "asked", "after_no", "asked_again"):
        w, h, rows = read_png(os.path.join(shots, name + ".png"))
        if (w, h) != (1024, 768):
            fail("%s.png is %dx%d" % (name, w, h))
        pictures[name] = rows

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
