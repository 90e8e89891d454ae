#!/usr/bin/env python3
"""Two players of the game itself through the test game service over TLS,
run in stages: each stage is one `orvane` on the dummy driver with an input
script and --fast, in the player's own data folder and home.

  run_server_two_players.py TEST_SERVER ORVANE ORVANE_TOOL SCRIPT_DIR WORK

A registers, logs in and issues a challenge of the sample's first scenario
on the challenge pages; B registers, logs in, views its options and accepts
it on the games page; A logs in again with
the remembered account, plays, moves a division one hex and ends the turn;
B logs in and plays, and saves the game as loaded. B's game holds A's turn:
its turn, date, side to move and units (the moved one with them) are those
of A's upload (B's program saves it as
loaded with Shift+s, which sends it to the service with the turn kept).
"""
import os
import re
import shutil
import string
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "shell", "scripts"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from game_script import fail  # noqa: E402
from run_reorganise import side_units  # noqa: E402
from run_server_flow import Player, full_tool, run  # noqa: E402
from sample_cache import write_sample  # noqa: E402
from service_server import ServiceServer  # noqa: E402

# What the tool answers about a game file, kept by the file's name, size and
# time: the checks below ask about the same file several times, and each
# answer would otherwise be a program run of its own.
_ASKED = {}


def _asked(key, save, answer):
    st = os.stat(save)
    key = key + (save, st.st_size, st.st_mtime_ns)
    if key not in _ASKED:
        _ASKED[key] = answer()
    return _ASKED[key]


def facts(tool, save):
    """The turn, the side to move and the date of a game file, as the tool dumps them."""
    def dump():
        text = run([tool, "dump", save]).stdout
        found = [re.search(r"^%s: (.+)$" % key, text, re.M) for key in ("turn", "side to move", "date")]
        if not all(found):
            fail("no turn, side or date in the dump of %s" % save)
        return tuple(m.group(1) for m in found)
    return _asked(("facts", tool), save, dump)


def units(tool, data, save, side):
    """(name, x, y) of each unit of a side in a game file."""
    return list(_asked(("units", tool, data, side), save, lambda: side_units(tool, data, save, side)))


def turn_of(player, password, file, problem):
    """The one game, with the player to move, downloaded to file."""
    games = [l for l in player.server("games", password=password).splitlines() if l.startswith("game ")]
    if len(games) != 1 or not games[0].endswith(": to move " + player.name):
        fail("%s: %s" % (problem, games))
    player.server("download", "--id", games[0].split()[1], "--file", file, password=password)
    return file


def play(orvane, player, script, shots, fill):
    with open(os.path.join(HERE, script)) as f:
        text = string.Template(f.read()).substitute(fill)
    filled = os.path.join(player.work, player.name + "_" + script)
    with open(filled, "w") as f:
        f.write(text)
    env = dict(player.env, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    r = subprocess.run([orvane, "--data", player.data, "--no-video", "--fast", "--seed", "7", "--script", filled,
                        "--shot-dir", shots], timeout=400, capture_output=True, text=True, env=env)
    player.outputs.append(r.stdout + r.stderr)
    if r.returncode != 0 or "ended before its script" in r.stderr or "orvane: script:" in r.stderr:
        fail("%s's %s ended with %d:\n%s" % (player.name, script, r.returncode, r.stderr[-2000:]))


def main():
    server_exe, orvane, tool, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    sample = os.path.join(work, "sample")
    shots = os.path.join(work, "shots")
    write_sample(tool, sample, os.path.join(os.path.dirname(os.path.abspath(work)), "sample_cache"))
    start = os.path.join(work, "start.sav")

    fill_a = {"LOGIN": "alice", "PASSWORD": "alice-pass-1"}
    fill_b = {"LOGIN": "bob", "PASSWORD": "bob-pass-2"}

    server = ServiceServer(server_exe, work)
    if server.base is None:
        fail("the test server did not start")
    a = Player("alice", full_tool(tool), work, sample, server.base, server.cert)
    b = Player("bob", full_tool(tool), work, sample, server.base, server.cert)

    play(orvane, a, "two_a_register.txt", shots, fill_a)
    challenges = [l for l in a.server("challenges", password=fill_a["PASSWORD"]).splitlines()
                  if l.startswith("challenge ")]
    if len(challenges) != 1 or " by alice side 1 game border41 options " not in challenges[0]:
        fail("A's pages issued no challenge of border41 with its options: %s" % challenges)
    play(orvane, b, "two_b_accept.txt", shots, fill_b)
    # The game as the challenge made it: A's turn, from the file A's pages wrote.
    start = turn_of(a, fill_a["PASSWORD"], start, "B's accept did not start A's game")
    play(orvane, a, "two_a_play.txt", shots, fill_a)
    upload = turn_of(b, fill_b["PASSWORD"], os.path.join(work, "a_upload.sav"), "A's turn did not pass to B")
    play(orvane, b, "two_b_play.txt", shots, fill_b)
    loaded = turn_of(b, fill_b["PASSWORD"], os.path.join(work, "b_saved.sav"), "B's save did not keep the turn")
    # A's move: one Axis unit on another hex, next to its own.
    moved = sorted(set(units(tool, sample, upload, 1)) - set(units(tool, sample, start, 1)))
    if len(moved) != 1:
        fail("A's upload holds %d moved Axis units, not one: %s" % (len(moved), moved))
    division, mx, my = moved[0]
    was = [(x, y) for n, x, y in units(tool, sample, start, 1) if n == division]
    if len(was) != 1 or max(abs(was[0][0] - mx), abs(was[0][1] - my)) != 1:
        fail("%s went from %s to (%d, %d), not to a neighbouring hex" % (division, was, mx, my))
    if facts(tool, upload)[1] != "2" or facts(tool, start)[1] != "1":
        fail("A's upload does not hand the move to the Soviet side: %s" % (facts(tool, upload),))
    if facts(tool, loaded) != facts(tool, upload):
        fail("B's game: turn and side %s, A's upload %s" % (facts(tool, loaded), facts(tool, upload)))
    for side in (1, 2):
        if units(tool, sample, loaded, side) != units(tool, sample, upload, side):
            fail("B's game does not hold the units of A's upload (side %d)" % side)
    if not server.stop():
        fail("the test server did not end cleanly")
    for player, pw in ((a, fill_a["PASSWORD"]), (b, fill_b["PASSWORD"])):
        for root, _, files in os.walk(player.data):
            for name in files:
                path = os.path.join(root, name)
                if not os.path.islink(path) and pw.encode() in open(path, "rb").read():
                    fail("%s holds %s's password" % (path, player.name))
        if any(pw in out for out in player.outputs):
            fail("an output of %s holds the password" % player.name)
    print("ok: B's game holds A's turn %s with %s moved to (%d, %d); shots in %s" %
          (facts(tool, loaded), division, mx, my, shots))


if __name__ == "__main__":
    main()
