#!/usr/bin/env python3
"""Plays the sample scenario for 20 turns from a seed with orvane-tool play
--stats and checks figures that the rules decide:

  - at the start no unit on the map is without ammunition (the first row of
    each side);
  - both sides lose men in battles;
  - stores never go negative (no store below zero in any row; the tons in
    locations and HQ dumps at or above zero);
  - every unit on the map is in supply, out of supply or isolated.

The computer opponent gives no orders yet, so the game is opened with the
Axis's deliberate attacks of its first turn (orvane-tool attack on the
Soviet hexes next to Axis units) before the 20 turns are played; those
battles are counted in the first rows. Then the chart of the run is drawn
with orvane-tool chart. Every check is reported; the run fails when any
does.

usage: play_stats.py TOOL WORKDIR [--turns N] [--seed N] [--attacks N]
"""
import argparse
import csv
import os
import re
import shutil
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from sample_cache import write_sample  # noqa: E402


def run(args, what):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit(f"{what} failed with exit status {result.returncode}")
    return result.stdout


def unit_hexes(tool, data, save, side):
    """The hexes of the side's units on the map, from the supply listing."""
    out = run([tool, "supply", "--data", data, save, str(side)], f"supply listing of side {side}")
    return {(int(m.group(1)), int(m.group(2))) for m in re.finditer(r"\((\d+), (\d+)\)", out)}


def open_with_attacks(tool, data, start, workdir, seed, wanted):
    """Deliberate Axis attacks on Soviet hexes near Axis units, each on the
    save the one before left; answers the last save and the battles fought."""
    axis = unit_hexes(tool, data, start, 1)
    soviet = unit_hexes(tool, data, start, 2)
    # Neighbours lie within one column and one row; the attack command
    # itself says when no unit stands next to the hex.
    targets = sorted(h for h in soviet if any(abs(h[0] - x) <= 1 and abs(h[1] - y) <= 1 for x, y in axis))
    save, fought = start, 0
    for i, (x, y) in enumerate(targets):
        if fought >= wanted:
            break
        out = os.path.join(workdir, f"attack{i}.sav")
        text = run([tool, "attack", "--data", data, save, str(x), str(y), "--deliberate", out, "--seed", str(seed)],
                   f"attack on ({x}, {y})")
        if "battle record" not in text:
            continue
        fought += 1
        save = out
        sys.stdout.write(text)
    return save, fought


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_rows(rows, fought):
    """Answers the list of failed checks."""
    failed = []
    by_side = {1: [r for r in rows if r["side"] == 1], 2: [r for r in rows if r["side"] == 2]}
    for side, own in by_side.items():
        if not own:
            failed.append(f"side {side} has no row")
    if failed:
        return failed

    # The first rows come after the opening attacks: a Soviet defender may
    # have fired its last rounds in one of them, so at most one unit per
    # battle fought may be without; the Axis none.
    for side, own in by_side.items():
        first = own[0]
        allowed = fought if side == 2 else 0
        if first["no_ammunition"] > allowed:
            failed.append(f"at the start {first['no_ammunition']} units of side {side} on the map hold no "
                          f"ammunition (row of turn {first['turn']}, {allowed} allowed after the opening battles)")

    for side, own in by_side.items():
        lost = sum(r["battle_men_lost"] for r in own)
        battles = sum(r["battles"] for r in own)
        if lost <= 0:
            failed.append(f"side {side} lost no men in {battles} battles")

    for r in rows:
        where = f"turn {r['turn']} side {r['side']}"
        if r["negative_stores"] != 0:
            failed.append(f"{where}: {r['negative_stores']} stores below zero")
        for column in ("location_tons", "hq_dump_tons"):
            if r[column] < 0:
                failed.append(f"{where}: {column} {r[column]}")
        if r["in_supply"] + r["out_of_supply"] + r["isolated"] != r["units"]:
            failed.append(f"{where}: in supply, out of supply and isolated do not add up to the units")
    return failed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("workdir")
    parser.add_argument("--turns", type=int, default=20)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--attacks", type=int, default=4)
    a = parser.parse_args()
    if os.path.exists(a.workdir):
        shutil.rmtree(a.workdir)
    os.makedirs(a.workdir)
    data = os.path.join(a.workdir, "data")
    # The sample data from the cache sample_cache beside the work folder,
    # without the art: the tool's commands never read it.
    cache = os.path.join(os.path.dirname(os.path.abspath(a.workdir)), "sample_cache")
    write_sample(a.tool, data, cache, ["--seed", str(a.seed), "--no-art"])
    start = os.path.join(a.workdir, "start.sav")
    run([a.tool, "newgame", "--data", data, "border41", start, "--seed", str(a.seed)], "newgame")
    opened, fought = open_with_attacks(a.tool, data, start, a.workdir, a.seed, a.attacks)
    if fought == 0:
        sys.exit("no opening attack could be made")

    stats = os.path.join(a.workdir, "stats.csv")
    began = time.monotonic()
    run([a.tool, "play", "--data", data, opened, "--turns", str(a.turns), "--out", os.path.join(a.workdir, "end.sav"),
         "--seed", str(a.seed), "--stats", stats], "play --stats")
    seconds = time.monotonic() - began

    with open(stats, newline="") as f:
        rows = [{k: (v if k == "date" else int(v)) for k, v in r.items()} for r in csv.DictReader(f)]
    print(f"{a.turns} turns played in {seconds:.1f} s after {fought} opening attacks: {len(rows)} rows in {stats}")

    chart = os.path.join(a.workdir, "stats.png")
    run([a.tool, "chart", stats, chart], "chart")
    failed = check_rows(rows, fought)
    size = png_size(chart)
    if size is None or size[0] < 800 or size[1] < 600:
        failed.append(f"the chart {chart} is not a PNG of the expected size: {size}")

    for line in failed:
        print("FAILED:", line)
    if failed:
        sys.exit(f"{len(failed)} checks of the figures failed")
    print("every check of the figures held; the chart is", chart)


if __name__ == "__main__":
    main()
