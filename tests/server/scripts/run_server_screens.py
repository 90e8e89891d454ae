#!/usr/bin/env python3
"""The login and games pages as a person uses them, against the test game
service over TLS: the game runs twice from input scripts and takes its own
screenshots (left in WORK/shots).

  run_server_screens.py TEST_SERVER ORVANE ORVANE_TOOL REGISTER_SCRIPT PLAY_SCRIPT CHALLENGE_SCRIPT WORK

The first run registers alice on the pages. Between the runs bob (with
`orvane-tool server`) issues a locked and an open challenge and two games
with alice, one of them finished; alice (with the tool) issues two
challenges of her own. The second run logs in, cancels one own challenge,
accepts bob's locked one with its password, tries to resign the finished
game, plays the running one and ends its turn. The third run issues a
challenge on the two challenge pages (the Soviet to play, options changed, a
password) and views the options of bob's open one. Afterwards the service
holds what the pages did, and no file, trace or output holds a password.
"""
import os
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "shell", "scripts"))
from game_script import fail, load_shots, prepare, run_game  # noqa: E402
from run_server_flow import Player, full_tool, run  # noqa: E402
from service_server import ServiceServer  # noqa: E402

ALICE_PW = "alice-pw1"
LOCK_PW = "sesame"
# bob's open challenge: Fog of War for both, Morale 130 and 170, HARD, ATTACK+1.
BOB_OPTIONS = "1 0 0 130 100 100 100 100 1 0 0 170 100 100 100 100 3 1 0 0"


def games_of(player, password):
    return [l for l in player.server("games", password=password).splitlines() if l.startswith("game ")]


def challenges_of(player, password):
    return [l for l in player.server("challenges", password=password).splitlines() if l.startswith("challenge ")]


def together(pool, calls):
    """Runs the calls at once and waits for all; a failure of one fails the run."""
    for f in [pool.submit(c) for c in calls]:
        f.result()


def differs(a, b, x0, y0, x1, y1):
    return any(a[y][x] != b[y][x] for y in range(y0, y1, 2) for x in range(x0, x1, 2))


def main():
    server_exe, orvane, tool, register_script, play_script, challenge_script, work = sys.argv[1:8]
    data, shots = prepare(tool, work)
    server = ServiceServer(server_exe, work)
    if server.base is None:
        fail("the test server did not start")
    with open(os.path.join(data, "dat", "server.txt"), "w") as f:
        f.write('host("%s/")\ncafile("%s")\nconnect_timeout(5000)\nstall_timeout(20000)\n' %
                (server.base, server.cert))
    # No session bus: no credential store, the password lives in the running program only.
    home = os.path.join(work, "home_game")
    os.makedirs(home)
    for k in [k for k in os.environ if k.startswith("DBUS_")]:
        del os.environ[k]
    os.environ["HOME"] = home

    # What waits on the service (each tool command a program of its own,
    # most of its time spent waiting on the service's replies) runs beside
    # the first game run and beside each other wherever the order of the
    # lists does not depend on it; only what a later step reads waits.
    pool = ThreadPoolExecutor(max_workers=8)
    start = os.path.join(work, "start.sav")
    bob = Player("bob", full_tool(tool), work, data, server.base, server.cert)
    alice = Player("alice", full_tool(tool), work, data, server.base, server.cert)

    def bob_challenge(name, *args, **kwargs):
        bob.server("challenge", "--file", start, "--name", name, "--side", "2", *args, **kwargs)

    def bobs_account():
        bob.server("register", "--login", "bob")
        bob.server("login", "--login", "bob")

    def bobs_challenges():
        together(pool, [lambda: run([tool, "newgame", "--data", data, "border41", start, "--seed", "4"]),
                        bobs_account])
        # The two that alice accepts come in any order: the games are made
        # in the order of the accepts. The locked one comes before the open
        # one, as it heads the open challenges on the page.
        together(pool, [lambda: bob_challenge("bob finished"), lambda: bob_challenge("bob running"),
                        lambda: bob_challenge("bob locked", "--challenge-password-stdin",
                                              extra_stdin=LOCK_PW + "\n")])

    def registration():
        run_game(orvane, data, register_script, shots)
        account = os.path.join(data, "dat", "save", "tevServer.dat")
        if not os.path.exists(account):
            fail("the registration saved no account")
        raw = open(account, "rb").read()
        if not raw.startswith(b"alice\0") or ALICE_PW.encode() in raw:
            fail("the account file: %r" % raw[:40])
        alice.server("login", "--login", "alice", password=ALICE_PW)

    together(pool, [registration, bobs_challenges])

    # The games between the runs: the finished one first, as the page lists it.
    ids = {l.split(" game ")[1].split(" options")[0].rstrip(" *-"): l.split()[1] for l in challenges_of(bob, None)}

    def finish_game():
        games = games_of(alice, ALICE_PW)
        finished = [l.split()[1] for l in games if "bob finished" in l][0]
        alice.server("upload", "--id", finished, "--file", start, "--end-turn", "--game-over", "--opponent", "bob",
                     password=ALICE_PW)

    def games_with_bob():
        # The finished one first: its game comes before the running one's.
        alice.server("accept", "--id", ids["bob finished"], password=ALICE_PW)
        together(pool, [lambda: alice.server("accept", "--id", ids["bob running"], password=ALICE_PW),
                        finish_game])

    def alices_challenges():
        for name in ("alice own", "alice keep"):
            alice.server("challenge", "--file", start, "--name", name, "--side", "1", password=ALICE_PW)

    together(pool, [games_with_bob, alices_challenges,
                    lambda: bob_challenge("bob open", "--options", BOB_OPTIONS)])

    run_game(orvane, data, play_script, shots)
    run_game(orvane, data, challenge_script, shots)
    pictures = load_shots(shots, ("login_new", "password_masked", "register_page", "login_only", "games",
                                  "cancelled", "accepted", "already_ended", "map", "uploaded",
                                  "challenge_step1_empty", "challenge_step1", "challenge_step2",
                                  "challenge_options", "challenge_created", "challenge_viewed", "challenge_back"))

    # What the pages did, as the service holds it.
    held = {}
    together(pool, [lambda: held.update(challenges=challenges_of(alice, ALICE_PW)),
                    lambda: held.update(games=games_of(alice, ALICE_PW))])
    pool.shutdown()
    mine = [l for l in held["challenges"] if " by alice " in l]
    if len(mine) != 2 or "alice keep" not in mine[0]:
        fail("alice's own challenges after the cancel and the new one: %s" % mine)
    # The pages' challenge: border41, the Soviet to play, locked, the options as set.
    head, _, packed = mine[1].partition(" options ")
    words = packed.split()
    if not head.endswith("by alice side 2 game border41 *") or len(words) != 20 or \
            (words[3], words[11], words[8], words[16]) != ("150", "150", "1", "-1"):
        fail("the challenge issued on the pages: %s" % mine[1])
    # The create's game file (and the one the upload left before it) is gone.
    left = [f for f in os.listdir(os.path.join(data, "dat", "scen")) if not f.endswith((".scn", ".txt"))]
    if left:
        fail("files of the create are left: %s" % left)
    games = held["games"]
    if not any("bob locked" in l for l in games):
        fail("the locked challenge was not accepted: %s" % games)
    running = [l for l in games if "bob running" in l]
    if len(running) != 1 or not running[0].endswith(": to move bob"):
        fail("the played turn did not pass to bob: %s" % running)

    # The pages changed where they should.
    changes = (
        ("games", "cancelled", (540, 125, 980, 160), "the own challenges did not change"),
        ("cancelled", "accepted", (60, 125, 510, 200), "the games did not change"),
        ("register_page", "login_only", (140, 370, 900, 400), "the e-mail row is still there"),
        ("games", "map", (0, 0, 1024, 768), "still the games page"),
        ("challenge_step1_empty", "challenge_step1", (540, 110, 990, 300), "no description for the scenario"),
        ("challenge_step2", "challenge_options", (380, 160, 560, 480), "the cells did not change"),
        ("challenge_options", "challenge_viewed", (640, 600, 900, 700), "Create or the password row is still there"),
        ("games", "challenge_created", (540, 125, 980, 200), "the own challenges did not change"),
    )
    for before, after, box, problem in changes:
        if not differs(pictures[before], pictures[after], *box):
            fail("%s.png: %s" % (after, problem))
    # "Password" ends before its box at x 750: the strip left of the box
    # holds only the page's dark background, no white text.
    step2 = pictures["challenge_step2"]
    ink = [x for y in range(615, 645) for x in range(746, 750) if min(step2[y][x]) > 150]
    if ink:
        fail("challenge_step2.png: the password label runs into its box (x %d)" % ink[0])

    if not server.stop():
        fail("the test server did not end cleanly")
    # The password: in no file of the data folder or the work folder, nor in any output.
    secret = ALICE_PW.encode()
    for root, _, files in os.walk(work):
        for name in files:
            path = os.path.join(root, name)
            if os.path.islink(path) or name == "requests.jsonl":
                continue
            with open(path, "rb") as f:
                if secret in f.read():
                    fail("%s holds the password" % path)
    print("ok: shots in " + shots)


if __name__ == "__main__":
    main()
