#!/usr/bin/env python3
"""The tool's start and a whole `orvane-tool resume`, timed as a user runs
them, each beside its plain form; prints the figures and asserts none.

usage: tool_start.py TOOL_DIR WORKDIR [--runs N] [--save FILE --data DIR]

  - `orvane-tool version` beside `orvane-tool-full version` (every library
    linked, as the tool was before its commands were split), with the number
    of shared libraries each loads;
  - `orvane-tool resume` of a full-size saved game beside zlib's own
    `gzip -dc SAVE | gzip -9` on the same file, and their ratio.

Without --save the full-size scenario is written and a new game started from
it in WORKDIR. Medians of N runs (default 5). Pin it as the figures ask:
  taskset -c 2-7 python3 bench/tool_start.py build /tmp/start   (the machine's cores)
  taskset -c 6,7 python3 bench/tool_start.py build /tmp/start   (2 cores)
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time


def run(args, **kw):
    result = subprocess.run(args, capture_output=True, text=True, **kw)
    if result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


def timed(args, runs, shell=False):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = subprocess.run(args, shell=shell, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if result.returncode != 0:
            sys.exit(f"{args} failed: {result.stderr.decode(errors='replace').strip()}")
    return statistics.median(times), min(times), max(times)


def libraries(args):
    env = dict(os.environ, LD_DEBUG="libs")
    result = subprocess.run(args, capture_output=True, text=True, env=env)
    return len(set(re.findall(r"calling init: (\S+)", result.stderr)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool_dir")
    parser.add_argument("workdir")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--save")
    parser.add_argument("--data")
    a = parser.parse_args()
    tool = os.path.join(a.tool_dir, "orvane-tool")
    full = os.path.join(a.tool_dir, "orvane-tool-full")
    os.makedirs(a.workdir, exist_ok=True)
    cores = len(os.sched_getaffinity(0))
    print(f"{cores} cores, medians of {a.runs} runs (min-max)")

    for name, program in (("orvane-tool", tool), ("orvane-tool-full (plain)", full)):
        median, low, high = timed([program, "version"], a.runs)
        print(f"{name:26} version  {median * 1000:8.1f} ms ({low * 1000:.1f}-{high * 1000:.1f}), "
              f"{libraries([program, 'version'])} shared libraries")

    data, save = a.data, a.save
    if not save:
        data = os.path.join(a.workdir, "big")
        save = os.path.join(a.workdir, "full.sav")
        if not os.path.exists(save):
            shutil.rmtree(data, ignore_errors=True)
            run([tool, "bigscenario", "--data", data])
            run([tool, "newgame", "--data", data, "fullfront", save, "--seed", "7", "--ai", "both"])
    out = os.path.join(a.workdir, "resumed.sav")
    resume, rlow, rhigh = timed([tool, "resume", "--data", data, save, out, "--seed", "3"], a.runs)
    gz = os.path.join(a.workdir, "zlib.gz")
    pipe = f"gzip -dc '{save}' | gzip -9 > '{gz}'"
    zlib, zlow, zhigh = timed(pipe, a.runs, shell=True)
    print(f"resume of {os.path.basename(save)} ({os.path.getsize(save)} bytes): "
          f"{resume * 1000:.0f} ms ({rlow * 1000:.0f}-{rhigh * 1000:.0f}); "
          f"gzip -dc | gzip -9: {zlib * 1000:.0f} ms ({zlow * 1000:.0f}-{zhigh * 1000:.0f}); "
          f"ratio {resume / zlib:.2f}")
    print(f"written: {os.path.getsize(out)} bytes by resume, {os.path.getsize(gz)} by gzip -9")


if __name__ == "__main__":
    main()
