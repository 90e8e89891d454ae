#!/usr/bin/env python3
"""A whole game played by the program itself, with the dummy video driver:
`orvane --scenario S --ai both --turns 3 --save OUT --fast` (intro videos
and all) must end with 0 and write, byte for byte, the file that the tool
writes from the same scenario and seed (`orvane-tool newgame --ai both`,
then `orvane-tool play --turns 3`). Neither carries a window's map view: the
unattended run keeps the view as loaded, as the tool does. When the files
differ, the chunks that differ are named.
Neither writes a turn autosave into the data folder: a player's own autosave
of a turn they reach stays byte for byte as it was, and no other appears.
Then the failures: an unknown scenario and a save that cannot be written end
the program with a non-zero status and write nothing, and a run that ends
before its turns are played ends non-zero too.

usage: run_headless_turns.py ORVANE ORVANE_TOOL WORK_DIR [game|failures]

The two parts (the whole game, the other runs) can run as tests of their own
in work folders of their own; without a part both run.
"""
import gzip
import os
import signal
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, prepare  # noqa: E402

SEED = "11"


def chunks(path):
    """(stored id, kind) -> bytes of each chunk of a saved game."""
    with open(path, "rb") as f:
        data = gzip.decompress(f.read())
    total = struct.unpack("<I", data[:4])[0]
    if total != len(data):
        fail("%s: the length field says %d, the content is %d bytes" % (path, total, len(data)))
    out, pos = {}, 4
    while pos + 20 <= len(data):
        _, ident, size, _, kind = struct.unpack("<IiIII", data[pos:pos + 20])
        if size == 0:
            break
        out[(ident, kind)] = data[pos + 20:pos + 20 + size]
        pos += 20 + size
    return out


def run(args, env, timeout=400):
    r = subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    orvane, tool, work = sys.argv[1:4]
    part = sys.argv[4] if len(sys.argv) > 4 else "both"
    if part not in ("game", "failures", "both"):
        fail("unknown part %r" % part)
    data, _ = prepare(tool, work)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    if part in ("game", "both"):
        whole_game(orvane, tool, work, data, env)
    if part in ("failures", "both"):
        other_runs(orvane, work, data, env)
    print("ok: the game played 3 turns by itself and saved the tool's file byte for byte; failures end non-zero")


def whole_game(orvane, tool, work, data, env):
    game_out = os.path.join(work, "game.sav")
    start, tool_out = os.path.join(work, "start.sav"), os.path.join(work, "tool.sav")

    save_dir = os.path.join(data, "dat", "save")
    own = os.path.join(save_dir, "Save turn 002 1941-06-26 Ax.sav")
    own_bytes = b"the player's own autosave of turn 2"
    with open(own, "wb") as f:
        f.write(own_bytes)

    def autosaves_kept(who):
        with open(own, "rb") as f:
            if f.read() != own_bytes:
                fail("%s replaced the player's autosave of turn 2" % who)
        extra = [n for n in os.listdir(save_dir) if n.startswith("Save turn ") and n != os.path.basename(own)]
        if extra:
            fail("%s wrote autosaves into the data folder: %s" % (who, sorted(extra)))

    code, text = run([orvane, "--data", data, "--scenario", "border41", "--ai", "both", "--turns", "3", "--save",
                      game_out, "--fast", "--seed", SEED], env)
    sys.stderr.write(text)
    if code != 0:
        fail("the game's run ended with %d" % code)
    if text.count(" to move\n") != 6:
        fail("the game's run did not report six side turns")
    for args in (["newgame", "--data", data, "border41", start, "--seed", SEED, "--ai", "both"],
                 ["play", "--data", data, start, "--turns", "3", "--out", tool_out, "--seed", SEED]):
        code, text = run([tool] + args, env)
        if code != 0:
            fail("orvane-tool %s ended with %d: %s" % (args[0], code, text))
    print(text.strip().splitlines()[-1])
    autosaves_kept("the game's --turns run and the tool's play")

    game, played = chunks(game_out), chunks(tool_out)
    if len(game) < 30:
        fail("the game's save holds only %d chunks" % len(game))
    with open(game_out, "rb") as a, open(tool_out, "rb") as b:
        same = a.read() == b.read()
    if not same:
        if set(game) != set(played):
            fail("the two saves hold different chunks: %s" % sorted(set(game) ^ set(played)))
        differ = [key for key in sorted(game) if game[key] != played[key]]
        fail("the game's save is not the tool's; the chunks (stored id, kind) that differ: %s" % differ)



def other_runs(orvane, work, data, env):
    save_dir = os.path.join(data, "dat", "save")
    # Asked for with --autosave, the run writes the game's turn autosaves.
    code, text = run([orvane, "--data", data, "--scenario", "border41", "--ai", "both", "--turns", "1", "--save",
                      os.path.join(work, "autosaved.sav"), "--fast", "--no-video", "--autosave"], env)
    if code != 0 or not os.path.exists(os.path.join(save_dir, "Save turn 001 1941-06-22 So.sav")):
        fail("--autosave wrote no turn autosave: status %d, output %r" % (code, text[-300:]))

    # An unknown scenario: non-zero, no save.
    missing = os.path.join(work, "missing.sav")
    code, text = run([orvane, "--data", data, "--scenario", "nosuch", "--ai", "both", "--turns", "1", "--save",
                      missing, "--fast", "--no-video"], env)
    if code == 0 or os.path.exists(missing) or "nosuch" not in text:
        fail("an unknown scenario: status %d, output %r" % (code, text[-300:]))
    # A save that cannot be written (a name longer than a file name may be).
    too_long = os.path.join(work, "x" * 300 + ".sav")
    code, text = run([orvane, "--data", data, "--scenario", "border41", "--ai", "both", "--turns", "1", "--save",
                      too_long, "--fast", "--no-video"], env)
    if code == 0 or "cannot write" not in text:
        fail("a save that cannot be written: status %d, output %r" % (code, text[-300:]))
    # The program ends (here after a few frames) before its turns are played:
    # non-zero, and it says that the save holds the game as it started.
    early = os.path.join(work, "early.sav")
    code, text = run([orvane, "--data", data, "--scenario", "border41", "--ai", "both", "--turns", "3", "--save",
                      early, "--fast", "--no-video"], dict(env, ORVANE_QUIT_AFTER_FRAMES="3"))
    if code == 0 or "holds the game as it started" not in text or not os.path.exists(early):
        fail("a run that ended early: status %d, output %r" % (code, text[-300:]))
    # SIGTERM during a long run: it stops after the computer's turn in hand
    # (nobody is there to answer the window's exit question), non-zero.
    stopped = os.path.join(work, "stopped.sav")
    proc = subprocess.Popen([orvane, "--data", data, "--scenario", "border41", "--ai", "both", "--turns", "200",
                             "--save", stopped, "--fast", "--no-video"], env=env, stderr=subprocess.PIPE, text=True)
    lines = []
    for line in proc.stderr:
        lines.append(line)
        if line.endswith(" to move\n"):
            proc.send_signal(signal.SIGTERM)
            break
    try:
        _, rest = proc.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        fail("the run went on after SIGTERM")
    text = "".join(lines) + rest
    if proc.returncode == 0 or "stopped by signal 15" not in text:
        fail("a run stopped by SIGTERM: status %d, output %r" % (proc.returncode, text[-300:]))


if __name__ == "__main__":
    main()
