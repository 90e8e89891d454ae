#!/usr/bin/env python3
"""The editor's Main tab from an input script (see editor_main.txt): the
starting date, the last turn, a weather zone and a morale cell are set,
reinforcement delays cut by one week and every location's supplies set to
its requirements; the scenario is saved. This checks the screenshots and the
saved scenario, then that it plays: the tool's newgame starts it (and the
unedited one beside it), three turns are played with the game's checks, the
new game keeps the starting date, its locations have their requirements, and
the reinforcements whose delay was cut are in the game before the others;
the event logs of the two games (played with --logs) name such a unit
arriving a turn earlier.

usage: run_editor_main.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import fail, fill_script, load_shots, prepare, run_game  # noqa: E402
from run_editor import CITIES, CITY_SIZE, SCENARIO, STATE_SIZE, UNIT_SIZE, UNITS, blocks, differs  # noqa: E402
from editor_layout import FUNCTIONS_EDGE, MAIN_COMMANDS_TOP, main_command  # noqa: E402

DATE = (1941, 7, 6)  # year, month, day typed by the script
LAST_TURN = 30
WEATHER, ICE = 1, 3  # zone 1
MORALE = 5           # Germany, 1941
DAY, MONTH, YEAR = 251086, 251088, 251090
WEATHER_AT, ICE_AT, LAST_TURN_AT, MORALE_AT = 265743, 340328, 331345, 341936
# The commands the script clicks, by their place in the column.
POINTS = {"REDUCE_DELAYS": main_command(2), "CITY_SUPPLIES": main_command(6)}
# The functions column, and the background its frame fills.
COMMANDS_X, BACKGROUND = (745, 1000), (40, 48, 56)
# Location fields.
SUPPLY_STORE, SUPPLY_PCT, SUPPLY_REQ, POP, NAT = 144, 148, 156, 184, 62


class Game:
    def __init__(self, path):
        b = blocks(path)
        self.units, self.cities, self.state = b[UNIT_SIZE * UNITS], b[4 + CITY_SIZE * CITIES], b[STATE_SIZE]

    def gs(self, fmt, offset):
        return struct.unpack_from(fmt, self.state, offset)[0]

    def unit(self, i, fmt, offset):
        return struct.unpack_from(fmt, self.units, i * UNIT_SIZE + offset)[0]

    def city(self, k, fmt, offset):
        return struct.unpack_from(fmt, self.cities, 4 + k * CITY_SIZE + offset)[0]

    def waiting(self):
        """Units off the map with a delay of 1 to 899: id -> delay."""
        out = {}
        for i in range(1, UNITS):
            d, x = self.unit(i, "<h", 516), self.unit(i, "<i", 392)
            if self.unit(i, "<h", 388) > 0 and x < 1 and 1 <= d <= 899:
                out[i] = d
        return out

    def arrived(self, ids):
        return {i for i in ids if self.unit(i, "<h", 516) < 1}

    def name(self, i):
        return self.units[i * UNIT_SIZE + 432:i * UNIT_SIZE + 452].split(b"\0")[0].decode("latin-1")


def arrival_turns(data):
    """The event logs of the game just played (then removed, so that the
    next game's are its own): unit name -> (the first turn whose log says
    "<name> <type> arrived at", the side whose phase that log is of), and
    the side -> the last turn logged."""
    folder = os.path.join(data, "dat", "save")
    first, last = {}, {}
    for f in sorted(os.listdir(folder)):
        m = re.match(r"EventLog\(Turn (\d+) \S+ (\w+)\)", f)
        if not m:
            continue
        turn, side = int(m.group(1)), m.group(2)
        last[side] = max(last.get(side, 0), turn)
        with open(os.path.join(folder, f), "rb") as log:
            for line in log.read().decode("latin-1").split("\r\n"):
                if " arrived at " in line:
                    first.setdefault(line.split(" arrived at ")[0], (turn, side))
        os.remove(os.path.join(folder, f))
    return first, last


def play(tool, data, scenario, work, name):
    """newgame and three turns with the checks and the event logs; the start,
    the end and the arrivals the logs tell."""
    game = os.path.join(work, name + ".sav")
    r = subprocess.run([tool, "newgame", "--data", data, scenario, game], capture_output=True, text=True)
    if r.returncode != 0:
        fail("newgame from %s: %s" % (scenario, r.stderr))
    arrival_turns(data)
    out = os.path.join(work, name + "_out.sav")
    r = subprocess.run([tool, "play", "--data", data, game, "--turns", "3", "--out", out, "--seed", "3", "--check",
                        "--logs"], capture_output=True, text=True, timeout=400)
    if r.returncode != 0:
        fail("three turns of %s: %s" % (scenario, (r.stderr or r.stdout)[-400:]))
    return Game(game), Game(out), arrival_turns(data)


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    scen = os.path.join(data, "dat", "scen")
    original = os.path.join(scen, "border41.scn")
    start = Game(original)
    run_game(orvane, data, fill_script(script, os.path.join(work, "editor_main_filled.txt"), POINTS), shots,
             timeout=500)
    names = ("main_tab", "date_set", "last_turn_set", "weather_set", "morale_set", "delays_cut", "supplies_set",
             "saved")
    p = load_shots(shots, names)
    # The first command's capitals stay off the functions frame's edge: the
    # rows between the edge and the first row's capitals are background, and
    # the first row holds text.
    rows = p["main_tab"]
    clear = range(FUNCTIONS_EDGE[1] + 1, MAIN_COMMANDS_TOP + 2)
    touching = [(x, y) for y in clear for x in range(*COMMANDS_X) if tuple(rows[y][x]) != BACKGROUND]
    if touching:
        fail("main_tab.png: the first command touches the functions frame's edge at %s" % (touching[:3],))
    if all(tuple(rows[y][x]) == BACKGROUND for y in range(MAIN_COMMANDS_TOP, MAIN_COMMANDS_TOP + 12)
           for x in range(*COMMANDS_X)):
        fail("main_tab.png: no command drawn from y %d" % MAIN_COMMANDS_TOP)
    steps = [("main_tab", "date_set", (170, 60, 420, 100)), ("date_set", "last_turn_set", (170, 75, 420, 115)),
             ("last_turn_set", "weather_set", (580, 60, 740, 400)),
             ("weather_set", "morale_set", (530, 300, 740, 740))]
    for a, b, box in steps:
        if differs(p[a], p[b], box, step=1) < 10:
            fail("%s.png: nothing changed after %s.png" % (b, a))

    saved = os.path.join(scen, SCENARIO + ".scn")
    if not os.path.exists(saved):
        fail("SAVE SCENARIO wrote no '%s'" % saved)
    s = Game(saved)
    got = {"date": (s.gs("<h", YEAR), s.gs("<h", MONTH), s.gs("<h", DAY)), "last": s.state[LAST_TURN_AT],
           "weather": (s.state[WEATHER_AT], s.state[ICE_AT]), "morale": s.gs("<b", MORALE_AT)}
    want = {"date": DATE, "last": LAST_TURN, "weather": (WEATHER, ICE), "morale": MORALE}
    if got != want:
        fail("the saved scenario holds %s, not %s" % (got, want))
    before, after = start.waiting(), s.waiting()
    cut = {i for i, d in before.items() if d >= 2}
    if not cut:
        fail("the sample scenario has no reinforcements waiting two turns or more")
    for i in before:
        if after.get(i) != max(1, before[i] - 1):
            fail("unit %d: delay %d saved as %s, not one less" % (i, before[i], after.get(i)))
    for k in range(2000):
        if s.city(k, "<h", NAT) > 0:
            if s.city(k, "<B", SUPPLY_PCT) != 100 or s.city(k, "<i", SUPPLY_STORE) < s.city(k, "<i", SUPPLY_REQ):
                fail("location %d: supplies %d below its requirement %d (share %d)" %
                     (k, s.city(k, "<i", SUPPLY_STORE), s.city(k, "<i", SUPPLY_REQ), s.city(k, "<B", SUPPLY_PCT)))

    new, played, (edited_log, last) = play(tool, data, SCENARIO, work, "edited")
    if (new.gs("<h", YEAR), new.gs("<h", MONTH), new.gs("<h", DAY)) != DATE:
        fail("the new game starts on %d-%d-%d, not %s" % (new.gs("<h", YEAR), new.gs("<h", MONTH),
                                                           new.gs("<h", DAY), DATE))
    for k in range(2000):
        pop, req = new.city(k, "<i", POP), new.city(k, "<i", SUPPLY_REQ)
        if new.city(k, "<h", NAT) > 0 and req < pop * 100:
            fail("location %d of the new game needs %d supplies with %d people" % (k, req, pop))
    _, base_played, (unedited_log, _) = play(tool, data, "border41", work, "unedited")
    early, late = played.arrived(before), base_played.arrived(before)
    if not late <= early:
        fail("units %s arrived in the unedited game only" % sorted(late - early)[:10])
    if not early - late:
        fail("no reinforcement with a cut delay arrived before its time")
    # The event logs tell it too: each unit whose delay was cut, of a name
    # no other waiting unit has, is logged as arriving a turn before the
    # unedited game logs it (or on its side's last turn logged, when that
    # game brings it on the turn after).
    names = [start.name(i) for i in before]
    logged = 0
    for i in sorted(cut):
        n = start.name(i)
        if names.count(n) != 1:
            continue
        edited = [h for h in edited_log if h.startswith(n + " ")]
        unedited = [h for h in unedited_log if h.startswith(n + " ")]
        if len(edited) > 1 or len(unedited) > 1 or (unedited and not edited):
            fail("unit %d (%s): logged %s in the edited game, %s in the unedited one" % (i, n, edited, unedited))
        if not edited:
            continue
        turn, side = edited_log[edited[0]]
        if unedited:
            if unedited_log[unedited[0]][0] != turn + 1:
                fail("%s: logged on turn %d, and on turn %d unedited" % (edited[0], turn,
                                                                       unedited_log[unedited[0]][0]))
            logged += 1
        elif turn != last[side]:
            fail("%s: logged on turn %d, never in the unedited game" % (edited[0], turn))
    if not logged:
        fail("no unit is logged arriving a turn earlier than in the unedited game")
    print("ok: date, last turn, weather, morale saved; %d delays cut, %d units in play a turn early, %d logged" %
          (len(before), len(early - late), logged))


if __name__ == "__main__":
    main()
