#!/usr/bin/env python3
"""Writes every generated scenario with orvane-tool (the sample data set and
the full-size scenario) and runs "orvane-tool check" on each and on the new
game started from each: the values the rules derive must agree everywhere,
and every invariant must hold.

usage: check_generated.py TOOL WORKDIR [--seed N]
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from sample_cache import write_sample  # noqa: E402


def run(args, what):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        sys.exit(f"{what} failed with exit status {result.returncode}")
    return result.stdout


def check_scenario(tool, data, name, seed):
    scenario = os.path.join(data, "dat", "scen", name + ".scn")
    sys.stdout.write(run([tool, "check", "--data", data, scenario], f"check of {name}.scn"))
    game = os.path.join(data, name + ".sav")
    run([tool, "newgame", "--data", data, name, game, "--seed", str(seed)], f"new game of {name}")
    sys.stdout.write(run([tool, "check", "--data", data, game, "--derived"], f"check of the new game of {name}"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("workdir")
    parser.add_argument("--seed", type=int, default=5)
    a = parser.parse_args()
    if os.path.exists(a.workdir):
        shutil.rmtree(a.workdir)
    sample = os.path.join(a.workdir, "sample")
    big = os.path.join(a.workdir, "big")
    # The sample data from the cache sample_cache beside the work folder
    # (what the sample command writes), without the art: the checks read the
    # scenarios and the generic data only.
    write_sample(a.tool, sample, os.path.join(os.path.dirname(os.path.abspath(a.workdir)), "sample_cache"),
                 ["--seed", str(a.seed), "--no-art"])
    run([a.tool, "bigscenario", "--data", big, "--seed", str(a.seed)], "bigscenario")
    for data, name in ((sample, "border41"), (sample, "winter41"), (big, "fullfront")):
        check_scenario(a.tool, data, name, a.seed)
    print("every generated scenario and the new game started from each hold the values the rules derive")


if __name__ == "__main__":
    main()
