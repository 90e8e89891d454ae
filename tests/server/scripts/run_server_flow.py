#!/usr/bin/env python3
"""Two players of `orvane-tool server` through the test game service over TLS.

  run_server_flow.py TEST_SERVER ORVANE_TOOL WORK_DIR

Each player has a data folder and a home of its own and no session bus (so
no credential store: the password comes on standard input each time). A
registers, logs in and issues a challenge with a sample game and a challenge
password; B registers, logs in and accepts it; A downloads the game, plays
its turn with `orvane-tool play` and uploads it to B; B downloads a file that
loads and holds A's turn. Every command traces to a file; a wrong password
fails with the service's message; typed at a terminal, the password is
asked for and not echoed. Afterwards no trace, output or file of
either player holds a password's bytes, and the account files are the
player's alone with an empty password field.
"""
import os
import pty
import select
import shutil
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from service_server import ServiceServer  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from sample_cache import write_sample  # noqa: E402

PASSWORDS = {"alice": "alice-pass 1", "bob": "bob&pass=2"}
CHALLENGE_PASSWORD = "chall pw 9"


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def run(args, stdin="", env=None, expect=0):
    done = subprocess.run(args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          timeout=240, env=env)
    if done.returncode != expect:
        fail("%s gave %d, not %d:\n%s%s" % (" ".join(args), done.returncode, expect, done.stdout, done.stderr))
    return done


def full_tool(tool):
    """The program that runs the tool's server commands: orvane-tool hands
    them to orvane-tool-full beside it (tools.LeanStart checks that it does),
    so the players start that one themselves, a program start fewer each."""
    full = os.path.join(os.path.dirname(os.path.abspath(tool)), "orvane-tool-full")
    return full if os.access(full, os.X_OK) else tool


class Player:
    def __init__(self, name, tool, work, sample, base, cert):
        self.name = name
        self.tool = tool
        self.work = work
        self.data = os.path.join(work, name)
        self.trace = os.path.join(work, name + "_trace.txt")
        self.outputs = []
        dat = os.path.join(self.data, "dat")
        os.makedirs(os.path.join(dat, "save"))
        # The sample's files are shared; the save folder and the settings are the player's own.
        for entry in os.listdir(os.path.join(sample, "dat")):
            if entry != "save":
                os.symlink(os.path.join(sample, "dat", entry), os.path.join(dat, entry))
        with open(os.path.join(dat, "server.txt"), "w") as f:
            f.write('host("%s/")\ncafile("%s")\nconnect_timeout(5000)\nstall_timeout(20000)\n' % (base, cert))
        home = os.path.join(work, "home_" + name)
        os.makedirs(home)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("DBUS_")}
        self.env["HOME"] = home

    def server(self, command, *args, password=None, extra_stdin="", expect=0):
        password = PASSWORDS[self.name] if password is None else password
        line = [self.tool, "server", command, "--data", self.data, "--password-stdin", "--trace", self.trace]
        done = run(line + list(args), stdin=password + "\n" + extra_stdin, env=self.env, expect=expect)
        self.outputs.append(done.stdout + done.stderr)
        return done.stdout


def on_terminal(player, args, password):
    """Runs a server command of the player on a terminal of its own: the
    password is typed once the prompt shows (or after a while without one).
    Answers the exit code and all the terminal showed."""
    line = [player.tool, "server"] + args + ["--data", player.data, "--password-stdin", "--trace", player.trace]
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.execve(line[0], line, player.env)
        finally:
            os._exit(127)
    shown, typed = b"", False
    start = time.time()
    while time.time() - start < 240:
        if not typed and (b"password: " in shown or time.time() - start > 10):
            os.write(fd, password.encode() + b"\n")
            typed = True
        ready, _, _ = select.select([fd], [], [], 0.2)
        if not ready:
            continue
        try:
            chunk = os.read(fd, 4096)
        except OSError:  # the command has ended
            break
        if not chunk:
            break
        shown += chunk
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status), shown


def main():
    server_exe, tool, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    sample = os.path.join(work, "sample")
    start = os.path.join(work, "start.sav")
    # The sample data from the cache sample_cache beside the work folder,
    # without the art: the tool's commands never read it.
    write_sample(tool, sample, os.path.join(os.path.dirname(os.path.abspath(work)), "sample_cache"), ["--no-art"])
    run([tool, "newgame", "--data", sample, "border41", start, "--seed", "4"])

    server = ServiceServer(server_exe, work)
    if server.base is None:
        fail("the test server did not start")
    base, cert, log = server.base, server.cert, server.log

    a = Player("alice", full_tool(tool), work, sample, base, cert)
    b = Player("bob", full_tool(tool), work, sample, base, cert)

    a.server("register", "--login", "alice", "--email", "alice@example.org")
    out = a.server("login", "--login", "alice")
    if "logged in as alice: 0 challenges, 0 games" not in out:
        fail("alice's login: " + out)
    a.server("challenge", "--file", start, "--name", "border41", "--side", "1", "--challenge-password-stdin",
             extra_stdin=CHALLENGE_PASSWORD + "\n")
    b.server("register", "--login", "bob")
    b.server("login", "--login", "bob")
    lines = [l for l in b.server("challenges").splitlines() if l.startswith("challenge ")]
    if len(lines) != 1 or " by alice side 1 game border41 *" not in lines[0]:
        fail("bob's challenge list: %s" % lines)
    challenge = lines[0].split()[1]
    # A wrong challenge password is the service's "Incorrect password".
    b.server("accept", "--id", challenge, "--challenge-password-stdin", extra_stdin="wrong one\n", expect=1)
    if "Incorrect password" not in b.outputs[-1]:
        fail("a wrong challenge password: " + b.outputs[-1])
    b.server("accept", "--id", challenge, "--challenge-password-stdin", extra_stdin=CHALLENGE_PASSWORD + "\n")

    games = [l for l in a.server("games").splitlines() if l.startswith("game ")]
    if len(games) != 1 or not games[0].endswith(": to move alice"):
        fail("alice's games: %s" % games)
    game = games[0].split()[1]
    downloaded = os.path.join(work, "alice_download.sav")
    a.server("download", "--id", game, "--file", downloaded)
    if open(downloaded, "rb").read() != open(start, "rb").read():
        fail("alice's download differs from the issued game")
    played = os.path.join(work, "alice_played.sav")
    run([tool, "play", "--data", sample, downloaded, "--turns", "1", "--out", played, "--seed", "5"])
    a.server("upload", "--id", game, "--file", played, "--end-turn", "--opponent", "bob")

    games = [l for l in b.server("games").splitlines() if l.startswith("game ")]
    if len(games) != 1 or not games[0].endswith(": to move bob"):
        fail("the turn did not pass to bob: %s" % games)
    got = os.path.join(work, "bob_download.sav")
    b.server("download", "--id", game, "--file", got)
    if open(got, "rb").read() != open(played, "rb").read():
        fail("bob's download is not alice's turn")
    run([tool, "check", "--data", sample, got])

    # A failed login: the service's message, non-zero.
    a.server("games", password="not the password", expect=1)
    if "Authorization failed" not in a.outputs[-1]:
        fail("a wrong password: " + a.outputs[-1])

    # Typed at a terminal, the password is asked for and not echoed.
    code, shown = on_terminal(a, ["games"], PASSWORDS["alice"])
    a.outputs.append(shown.decode(errors="replace"))
    if code != 0 or "password: " not in a.outputs[-1] or "game " not in a.outputs[-1]:
        fail("alice's games at a terminal gave %d:\n%s" % (code, a.outputs[-1]))

    if not server.stop():
        fail("the test server failed")

    # The passwords went to the server (its own log shows them) and nowhere else.
    secrets = [p.encode() for p in list(PASSWORDS.values()) + [CHALLENGE_PASSWORD, "not the password"]]
    secrets += [s.replace(b" ", b"%20").replace(b"&", b"%26").replace(b"=", b"%3D") for s in secrets]
    for p in (a, b):
        for text in p.outputs:
            for s in secrets:
                if s in text.encode():
                    fail("%s's output shows a password" % p.name)
        if not os.path.getsize(p.trace):
            fail("%s's trace is empty" % p.name)
    for folder, _, files in os.walk(work):
        for name in files:
            path = os.path.join(folder, name)
            if path == log or os.path.islink(path) or folder.startswith(sample):
                continue
            data = open(path, "rb").read()
            for s in secrets:
                if s in data:
                    fail("%s holds a password" % path)
    for p in (a, b):
        account = os.path.join(p.data, "dat", "save", "tevServer.dat")
        data = open(account, "rb").read()
        if len(data) != 128 or data[32:64] != bytes(32) or not data.startswith(p.name.encode() + b"\0"):
            fail("%s's account file: %r" % (p.name, data))
        if stat.S_IMODE(os.stat(account).st_mode) != 0o600:
            fail("%s's account file is readable by others" % p.name)
    print("server flow: both players through register, login, challenge, accept, download, play, upload; "
          "no password outside the server")


if __name__ == "__main__":
    main()
