#!/usr/bin/env python3
"""Two players' server traffic through the test game service over TLS.

  run_net_flow.py TEST_SERVER NET_DRIVER ORVANE_TOOL WORK_DIR

Each player is a process of the net driver (the request queue alone, with
its own cookie jar); this runner drives them in turn: register, log in, the
challenge list, a challenge issued with a sample game, accepted, the games
list, the download, a turn played on it with the tool, the upload and the
other player's download. The second player's download must equal the upload
byte for byte, and the server's request log must show each player's own
cookie on every request after its login.
"""
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from service_server import ServiceServer  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from sample_cache import write_sample  # noqa: E402

SERVICE = "/PBEM/orvane_pc"
# A challenge's packed options: 20 numbers, their blanks encoded as the client sends them.
MISC_DATA = "%20".join("1 0 0 100 100 100 100 100 1 0 0 100 100 100 100 100 2 0 0 0".split())


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=240)
    if done.returncode != 0:
        fail("%s failed:\n%s" % (" ".join(args), done.stdout))


class Player:
    def __init__(self, name, driver, ca, work):
        self.name = name
        self.work = work
        self.count = 0
        self.proc = subprocess.Popen([driver, "--ca", ca], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def _send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().split()
        if len(answer) < 4 or answer[0] != "result" or answer[2] != "1":
            fail("%s: %s gave %s" % (self.name, line, answer))
        return open(line.split()[-1], "rb").read()

    def reply_file(self):
        self.count += 1
        return os.path.join(self.work, "%s_reply_%d" % (self.name, self.count))

    def get(self, base, script, query=""):
        return self._send("get %s%s%s%s %s" % (base, SERVICE, script, query, self.reply_file()))

    def post(self, base, script, query, body_file):
        return self._send("post %s %s%s%s %s %s" % (base, SERVICE, script, query, body_file, self.reply_file()))

    def quit(self):
        self.proc.stdin.write("quit\n")
        self.proc.stdin.close()
        if self.proc.wait(timeout=30) != 0:
            fail("%s: the driver failed" % self.name)


def code_of(reply):
    return reply.split(b"\n", 1)[0].strip()


def lines_of(reply):
    return [l for l in reply.decode("latin-1").split("\n")[1:] if len(l) > 2]


def main():
    server_exe, driver, tool, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    data = os.path.join(work, "data")
    start = os.path.join(work, "start.sav")
    # The sample data from the cache sample_cache beside the work folder,
    # without the art: the tool's commands never read it.
    write_sample(tool, data, os.path.join(os.path.dirname(os.path.abspath(work)), "sample_cache"), ["--no-art"])
    run([tool, "newgame", "--data", data, "border41", start, "--seed", "4"])

    server = ServiceServer(server_exe, work)
    if server.base is None:
        fail("the test server did not start")
    base, cert, log = server.base, server.cert, server.log

    alice = Player("alice", driver, cert, work)
    bob = Player("bob", driver, cert, work)
    sent = []  # (player, method, target, body file or None)

    def get(p, script, query=""):
        sent.append((p.name, "GET", SERVICE + script + query, None))
        return p.get(base, script, query)

    def post(p, script, query, body):
        sent.append((p.name, "POST", SERVICE + script + query, body))
        return p.post(base, script, query, body)

    for p in (alice, bob):
        if code_of(get(p, "/register.php", "?login=%s&password=pass%s&email=%s%%40example.org" % (p.name, p.name, p.name))) != b"0":
            fail(p.name + ": register")
    for p in (alice, bob):
        if code_of(get(p, "/auth.php", "?login=%s&password=pass%s" % (p.name, p.name))) != b"0":
            fail(p.name + ": login")
    if lines_of(get(alice, "/list_challenges.php")):
        fail("a challenge before any was issued")
    if code_of(post(alice, "/issue_challenge.php",
                    "?GameName=border41&ChallengerSide=1&FirstPlayerSide=1&ProductID=0&ArmyName=None&ArmyPoints=0"
                    "&ShowName=0&MiscData=" + MISC_DATA, start)) != b"0":
        fail("issue challenge")
    challenges = lines_of(get(bob, "/list_challenges.php"))
    if len(challenges) != 1 or len(challenges[0].split(",")) < 12:
        fail("challenge list: %s" % challenges)
    challenge_id = challenges[0].split(",")[0]
    if code_of(get(bob, "/accept_challenge.php", "?ChallengeID=" + challenge_id)) != b"0":
        fail("accept")
    games = lines_of(get(alice, "/games_list.php"))
    if len(games) != 1 or games[0].split(",")[2] != "alice":
        fail("games list: %s" % games)
    game_id = games[0].split(",")[0]

    downloaded = os.path.join(work, "alice_download.sav")
    with open(downloaded, "wb") as f:
        f.write(get(alice, "/download_instance.php", "?InstanceID=" + game_id))
    if open(downloaded, "rb").read() != open(start, "rb").read():
        fail("alice's download differs from the issued game")
    played = os.path.join(work, "alice_played.sav")
    run([tool, "play", "--data", data, downloaded, "--turns", "1", "--out", played, "--seed", "5"])
    size = os.path.getsize(played)
    if code_of(post(alice, "/upload_instance.php",
                    "?GameInstanceID=%s&PlayerToUserName=bob&TurnNo=2&GameOver=0&ScorePlayer1=50"
                    "&AccepterArmyName=none&FileSize=%d" % (game_id, size), played)) != b"0":
        fail("upload")
    games = lines_of(get(bob, "/games_list.php"))
    if len(games) != 1 or games[0].split(",")[2] != "bob":
        fail("the turn did not pass to bob: %s" % games)
    if get(bob, "/download_instance.php", "?InstanceID=" + game_id) != open(played, "rb").read():
        fail("bob's download differs from alice's upload")

    alice.quit()
    bob.quit()
    if not server.stop():
        fail("the test server failed")

    requests = [json.loads(l) for l in open(log)]
    if len(requests) != len(sent):
        fail("the server saw %d requests, %d were sent" % (len(requests), len(sent)))
    cookies = {}
    logged_in = set()
    for (player, method, target, body), r in zip(sent, requests):
        headers = {k.lower(): v for k, v in r["headers"]}
        if r["method"] != method or r["target"] != target:
            fail("request %s %s arrived as %s %s" % (method, target, r["method"], r["target"]))
        if headers.get("user-agent") != "QuorlMPOpen":
            fail("user agent " + str(headers.get("user-agent")))
        cookie = headers.get("cookie")
        if player in logged_in:
            if not cookie or cookies.setdefault(player, cookie) != cookie:
                fail("%s sent %s to %s after its login" % (player, cookie, target))
        elif cookie:
            fail("%s sent a cookie before its login" % player)
        if target.startswith(SERVICE + "/auth.php"):
            logged_in.add(player)
        if body:
            data_bytes = open(body, "rb").read()
            if bytes.fromhex(r["body"]) != data_bytes or headers.get("content-length") != str(len(data_bytes)):
                fail("the body of %s arrived changed" % target)
            if "content-type" in headers:
                fail("a POST carried a content type")
    if len(cookies) != 2 or cookies["alice"] == cookies["bob"]:
        fail("the players did not each keep a cookie of their own: %s" % cookies)
    print("net flow: %d requests, both players' cookies kept, the upload arrived byte for byte" % len(sent))


if __name__ == "__main__":
    main()
