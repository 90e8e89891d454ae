#!/usr/bin/env python3
"""orvane-tool starts without the window, media and network libraries, and
still runs every command: those that need them (shot, sample, chart, server)
are run by orvane-tool-full beside it.

usage: lean_start.py TOOL WORKDIR

Checks, with the dynamic loader's own report (LD_DEBUG=libs):
  - the headless commands load none of those libraries;
  - a command that needs them is run by orvane-tool-full, which loads them,
    and answers as that command does (help, usage errors, its own failures);
  - orvane-tool alone, without orvane-tool-full beside it, still runs the
    headless commands and refuses the others with a message naming the
    program it could not start.
"""
import os
import re
import shutil
import subprocess
import sys

# The libraries that no headless command may load: SDL and its image and
# sound libraries, FreeType, FFmpeg, libcurl, and the window systems.
HEAVY = re.compile(r"lib(SDL2|freetype|avcodec|avformat|avutil|swscale|swresample|curl|X11|wayland|pulse|asound)")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED: " + what)


def run(args, cwd=None):
    env = dict(os.environ, LD_DEBUG="libs")
    result = subprocess.run(args, capture_output=True, text=True, env=env, cwd=cwd)
    # The loader's lines go to stderr with the command's own.
    loaded = set()
    own = []
    for line in result.stderr.splitlines():
        m = re.search(r"calling init: (\S+)", line)
        if m:
            loaded.add(os.path.basename(m.group(1)))
        elif not re.match(r"^\s*\d+:", line):
            own.append(line)
    return result.returncode, result.stdout, "\n".join(own), loaded


def heavy(loaded):
    return sorted(name for name in loaded if HEAVY.search(name))


def main():
    tool, workdir = sys.argv[1], sys.argv[2]
    if os.path.exists(workdir):
        shutil.rmtree(workdir)
    os.makedirs(workdir)

    # Headless commands, including ones that fail on their input: none of
    # them loads the heavy libraries.
    for args in (["version"], ["advance-date", "1941-06-22"], ["check", "--help"], ["--help"],
                 ["play", "--data", workdir, "missing.sav", "--turns", "1", "--out", "x.sav"]):
        rc, out, err, loaded = run([tool] + args)
        check(heavy(loaded) == [], f"{' '.join(args)} loads no window, media or network library (loaded {heavy(loaded)})")
        check(len(loaded) > 0, f"{' '.join(args)}: the loader reported the libraries it started")
    rc, out, err, _ = run([tool, "version"])
    check(rc == 0 and out.startswith("orvane-tool (Orvane) built"), f"version answers (rc {rc}, {out!r})")
    rc, out, err, _ = run([tool, "--help"])
    for name in ("shot", "sample", "chart", "server", "play", "resume"):
        check(re.search(r"^\s+" + name + r"\b", out, re.M) is not None, f"--help lists {name}")

    # Commands run by orvane-tool-full: the same answers as the command's own.
    rc, out, err, loaded = run([tool, "shot", "--help"])
    check(rc == 0 and "usage: orvane-tool shot IMAGE... --out FILE.png" in out, f"shot --help (rc {rc}, {out!r})")
    check(any(name.startswith("libSDL2") for name in loaded), "shot is run by the program that loads SDL")
    rc, out, err, _ = run([tool, "sample"])
    check(rc == 2 and "orvane-tool: sample: --data is required; usage: orvane-tool sample --data DIR" in err,
          f"sample without --data (rc {rc}, {err!r})")
    rc, out, err, _ = run([tool, "chart", os.path.join(workdir, "missing.csv"), os.path.join(workdir, "out.png")])
    check(rc == 1 and "orvane-tool: chart: cannot read" in err, f"chart of a missing file (rc {rc}, {err!r})")
    rc, out, err, _ = run([tool, "server", "--help"])
    check(rc == 0 and "usage: orvane-tool server" in out, f"server --help (rc {rc}, {out!r})")

    # orvane-tool alone.
    alone = os.path.join(workdir, "alone")
    os.makedirs(alone)
    shutil.copy2(tool, alone)
    lone = os.path.join(alone, os.path.basename(tool))
    rc, out, err, _ = run([lone, "version"])
    check(rc == 0, f"version without orvane-tool-full (rc {rc}, {err!r})")
    rc, out, err, _ = run([lone, "shot", "--help"])
    check(rc == 1 and "orvane-tool: shot: cannot start" in err and "orvane-tool-full" in err and "\n" not in err.strip(),
          f"shot without orvane-tool-full says why on one line (rc {rc}, {err!r})")

    if failures:
        sys.exit(f"{len(failures)} check(s) failed")
    print("orvane-tool starts without the window, media and network libraries; shot, sample, chart and server "
          "run by orvane-tool-full")


if __name__ == "__main__":
    main()
