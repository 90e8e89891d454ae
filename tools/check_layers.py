#!/usr/bin/env python3
"""Checks the include direction of the source tree and the order of random draws.

  check_layers.py SOURCE_DIR     reports every include that breaks a layer
                                 rule; exit 1 when there is one.
  check_layers.py --self-test    runs the check on small trees made for the
                                 purpose, each with one known break.

Rules:
  - An engine or rules file (engine/ state/ ground/ turn/ forces/ air/ ai/)
    includes no screen (shell/ panels/ report/ editor/ server/), tool or
    platform header other than the SDL-free system layer (platform/sys/),
    and no SDL, FreeType, SDL_mixer or curl header.
  - A screen file (the game's own code) includes no tool header: only the
    tool links tools/.
  - The engine includes nothing from the rules folders, and state/ includes
    nothing from the rules folders above it.
  - A query file of state/queries/ includes query files of its own tier or
    a lower one only (table below).
  - Inside state/ and ai/ a sub-folder includes sub-folders of its own tier
    or a lower one only (FOLDER_TIERS below); a file at the top of such a
    folder wires its services and stands above every tier.
  - No rules file includes turn/flow/ or turn/logistics/, except the files
    of those folders, the computer's drivers and the wiring of the rules'
    services (turn/services/); only turn/flow/ includes ai/drivers/.
  - A rules file (state/ ground/ turn/ forces/ air/ ai/) makes no two calls
    of the random functions in one expression whose order the language
    leaves open: operands of one operator, arguments of one call. The
    random functions include the file's own wrappers, whatever their names
    (a function or named lambda whose whole body returns a draw). The order
    of the draws is part of the game, and compilers differ in it; draw into
    named locals instead. Draws split by &&, ||, ?: or a comma operator are
    ordered and pass.
  - A screen key (a kScreen* constant) is defined in engine/gui/screen_keys.h
    only: no other file of the tree, tests and tools included, defines one,
    and no two keys there share a character (one key under two names).
"""
import os
import re
import sys
import tempfile

LOWER_FOLDERS = ("engine", "state", "ground", "turn", "forces", "air", "ai")
RULES_ABOVE_STATE = ("ground", "turn", "forces", "air", "ai")
FORBIDDEN_BELOW = ("shell", "panels", "report", "editor", "server", "tools")
DEVICE_HEADERS = re.compile(r"^(SDL|SDL2/|ft2build|freetype/|curl/)")

# Tiers of the state queries: a file may include its own tier or lower.
QUERY_TIERS = {
    # 0: hex and table access
    "hex_access": 0,
    "shared_grids": 0,
    "calendar": 0,
    "turn_count": 0,
    "weather_zone": 0,
    "route_hex_list": 0,
    "element_classes": 0,
    # 1: hex questions
    "hex_queries": 1,
    "location_index": 1,
    "crossings": 1,
    "regions": 1,
    # 2: unit categories and predicates
    "unit_basics": 2,
    "unit_categories": 2,
    "unit_names": 2,
    # 3: adjacency and unit lists
    "adjacency": 3,
    "unit_lists": 3,
    # 4: HQ queries and the rules' figures built on them
    "hq_queries": 4,
    "pool_queries": 4,
    "base_morale": 4,
    "build_limits": 4,
    "command_areas": 4,
}

# Tiers of the sub-folders of a folder: a file may include its own tier or
# lower. A sub-folder missing here is refused, so that a new one is placed.
FOLDER_TIERS = {
    "state": {
        "records": 0,  # the tables, their layouts and the saved streams
        "hooks": 1,  # the fronts through which state calls up
        "messages": 1,
        "settings": 1,
        "queries": 2,
        "stacks": 3,
        "game": 4,  # new game, loads, saves, the date advance
        "files": 4,
    },
    "ai": {
        "values": 0,
        "orders": 1,
        "attack": 2,
        "command": 2,
        "deploy": 2,
        "front": 2,
        "operations": 3,
        "scripts": 3,
        "drivers": 4,
    },
}

# The rules files that may include the turn machine (turn/flow/) and the
# logistics phase (turn/logistics/): those folders themselves, the
# computer's drivers and the wiring of the rules' services. Screens may.
TURN_TOP_INCLUDERS = ("turn/flow/", "turn/logistics/", "ai/drivers/", "turn/services/")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def top_folder(rel):
    return rel.split("/", 1)[0]


def query_name(rel):
    """The topic of a state/queries file (its name without extension)."""
    if not rel.startswith("state/queries/"):
        return None
    return os.path.splitext(os.path.basename(rel))[0]


SCREEN_FOLDERS = ("shell", "panels", "report", "editor", "server")


def folder_tier(rel):
    """(top folder, sub-folder, tier) of a file of a tiered folder; the tier
    is None for a sub-folder without one and the sub-folder None for a file
    at the top. None for a file elsewhere."""
    parts = rel.split("/")
    tiers = FOLDER_TIERS.get(parts[0])
    if tiers is None:
        return None
    if len(parts) < 3:
        return (parts[0], None, None)
    return (parts[0], parts[1], tiers.get(parts[1]))


def check_turn_top(rel, target):
    """The reason a quoted include breaks the rule of the turn's top, or None."""
    if target.startswith("ai/drivers/"):
        if rel.startswith(("turn/flow/", "ai/drivers/")):
            return None
        return "only the turn flow calls the computer's drivers"
    if target.startswith(("turn/flow/", "turn/logistics/")):
        if top_folder(rel) not in RULES_FOLDERS or rel.startswith(TURN_TOP_INCLUDERS):
            return None
        return "a rule includes the turn flow or the logistics phase"
    return None


def check_folder_tiers(rel, target):
    """The reason a quoted include breaks the tiers of a folder, or None."""
    own = folder_tier(rel)
    other = folder_tier(target)
    if own is None or other is None or own[0] != other[0]:
        return None
    if own[1] is None:
        return None  # the folder's wiring
    if own[1] == other[1]:
        return None
    if own[2] is None:
        return "%s/%s has no tier" % (own[0], own[1])
    if other[1] is None:
        return "%s/%s includes the wiring at the top of %s" % (own[0], own[1], own[0])
    if other[2] is None:
        return "%s/%s has no tier" % (other[0], other[1])
    if other[2] > own[2]:
        return "%s/%s (tier %d) includes %s/%s (tier %d)" % (own[0], own[1], own[2], other[0], other[1], other[2])
    return None


def check_include(rel, kind, target):
    """The reason an include of `target` by file `rel` breaks a rule, or None."""
    folder = top_folder(rel)
    if kind == '"':
        why = check_turn_top(rel, target) or check_folder_tiers(rel, target)
        if why:
            return why
    if folder in SCREEN_FOLDERS:
        return "tool header in the game" if kind == '"' and top_folder(target) == "tools" else None
    if folder not in LOWER_FOLDERS:
        return None
    if kind == "<":
        if DEVICE_HEADERS.match(target):
            return "device library header"
        return None
    target_folder = top_folder(target)
    if target_folder in FORBIDDEN_BELOW:
        return "screen or tool header"
    if target_folder == "platform" and not target.startswith("platform/sys/"):
        return "platform header outside platform/sys"
    if folder == "engine" and target_folder in ("state",) + RULES_ABOVE_STATE:
        return "rules header in the engine"
    if folder == "state" and target_folder in RULES_ABOVE_STATE:
        return "rules folder above the game state"
    own = query_name(rel)
    other = query_name(target)
    if own is not None and other is not None:
        if own not in QUERY_TIERS:
            return "query file %s has no tier" % own
        if other not in QUERY_TIERS:
            return "query file %s has no tier" % other
        if QUERY_TIERS[other] > QUERY_TIERS[own]:
            return "query tier %d includes tier %d" % (QUERY_TIERS[own], QUERY_TIERS[other])
    return None


RULES_FOLDERS = ("state",) + RULES_ABOVE_STATE

# The one home of the screen keys, and the folders whose files may not define
# one elsewhere.
SCREEN_KEYS_HOME = "engine/gui/screen_keys.h"
KEY_FOLDERS = LOWER_FOLDERS + SCREEN_FOLDERS + ("platform", "tools", "tests", "bench", "fuzz")
SCREEN_KEY = re.compile(r"^kScreen\w*$")
SCREEN_KEY_MACRO = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(kScreen\w*)", re.M)

# The functions that draw from a random stream: the engine's generator, the
# saved streams' accessors, and the rules' own one-stream wrappers (*Rand;
# a file's wrappers of other names are found in the file, file_wrappers).
RANDOM_FUNCTION = re.compile(r"^(EngRandom1?|Get(Unit|Leader|AirGroup|Target)Random(Gap)?|[A-Za-z_]\w*Rand)$")

TOKEN = re.compile(
    r"(?P<skip>//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'|^[ \t]*#[^\n]*(?:\\\n[^\n]*)*)"
    r"|(?P<word>[A-Za-z_]\w*)|(?P<num>\.?\d[\w.']*)"
    r"|(?P<op>::|->|&&|\|\||<<=|>>=|<=>|[-+*/%&|^<>=!]=|\+\+|--|<<|>>|\S)",
    re.S | re.M,
)
OPEN = {"(": ")", "[": "]", "{": "}"}
CONTROL = ("if", "while", "switch", "for", "catch")
NOT_A_FUNCTION = CONTROL + ("return", "sizeof", "decltype", "alignof", "static_assert", "noexcept")


def tokens_of(text):
    """(text, line) of every token outside comments, literals and directives."""
    out = []
    for m in TOKEN.finditer(text):
        if m.lastgroup == "skip":
            continue
        out.append((m.group(), text.count("\n", 0, m.start()) + 1))
    return out


def group_end(toks, i):
    """Index of the bracket closing the one at i (len(toks) when unclosed)."""
    depth = 0
    for j in range(i, len(toks)):
        t = toks[j][0]
        if t in OPEN:
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
            if depth == 0:
                return j
    return len(toks)


def split_top(toks, seps):
    """The token runs between separators outside any bracket."""
    parts, cur, depth = [], [], 0
    for tok in toks:
        t = tok[0]
        if t in OPEN:
            depth += 1
        elif t in (")", "]", "}"):
            depth -= 1
        if depth == 0 and t in seps:
            parts.append(cur)
            cur = []
        else:
            cur.append(tok)
    parts.append(cur)
    return parts


def calls_draw(toks, is_draw):
    """Whether the tokens call a drawing function."""
    for i in range(len(toks) - 1):
        if toks[i + 1][0] == "(" and is_draw(toks[i][0]) and (i == 0 or toks[i - 1][0] not in (".", "->")):
            return True
    return False


def file_wrappers(toks):
    """The file's own one-stream wrappers: functions and named lambdas whose
    whole body returns a value drawn by a random function or by another such
    wrapper (`int r(int unit, int n) { return GetUnitRandom(unit, n); }`,
    `auto R = [d](int n) { return GetAirGroupRandom(d, n); };`). Files name
    them freely (r, rr, Rnd, Roll, R), so each counts in its own file only."""
    bodies = []
    i = 0
    while i < len(toks) - 1:
        name = toks[i][0]
        if toks[i + 1][0] == "=" and i + 2 < len(toks) and toks[i + 2][0] == "[" and re.match(r"^[A-Za-z_]\w*$", name):
            # A named lambda: name = [captures](params) [mutable] [-> type] { body }
            j = group_end(toks, i + 2) + 1
            if j < len(toks) and toks[j][0] == "(":
                j = group_end(toks, j) + 1
            while j < len(toks) and toks[j][0] not in ("{", ";"):
                j += 1
            if j < len(toks) and toks[j][0] == "{":
                body = toks[j + 1:group_end(toks, j)]
                if body and body[0][0] == "return" and [t for t, _ in body].count(";") == 1:
                    bodies.append((name, body))
            i += 1
            continue
        if toks[i + 1][0] == "(" and re.match(r"^[A-Za-z_]\w*$", name) and name not in NOT_A_FUNCTION:
            j = group_end(toks, i + 1) + 1
            while j < len(toks) and toks[j][0] in ("const", "noexcept", "override", "final"):
                j += 1
            if j < len(toks) and toks[j][0] == "{":
                end = group_end(toks, j)
                body = toks[j + 1:end]
                if body and body[0][0] == "return" and [t for t, _ in body].count(";") == 1:
                    bodies.append((name, body))
                i = j + 1  # the body may define lambda wrappers
                continue
        i += 1
    wrappers = set()
    grown = True
    while grown:
        grown = False
        for name, body in bodies:
            if name not in wrappers and calls_draw(body, lambda n: RANDOM_FUNCTION.match(n) or n in wrappers):
                wrappers.add(name)
                grown = True
    return wrappers


class DrawCheck:
    """Counts the draws of expressions and notes each place where two of them
    are left unordered."""

    def __init__(self, wrappers=frozenset()):
        self.breaches = []
        self.wrappers = wrappers

    def is_draw(self, name):
        return bool(RANDOM_FUNCTION.match(name)) or name in self.wrappers

    def statements(self, toks):
        """A run of statements: each full expression is checked alone."""
        i, start, depth = 0, 0, 0
        while i < len(toks):
            t = toks[i][0]
            if t == "{" and depth == 0:
                self.statement(toks[start:i])
                end = group_end(toks, i)
                self.statements(toks[i + 1:end])
                i = start = end + 1
                continue
            if t in ("(", "["):
                depth += 1
            elif t in (")", "]"):
                depth -= 1
            elif t in (";", "}") and depth == 0:
                self.statement(toks[start:i])
                start = i + 1
            i += 1
        self.statement(toks[start:])

    def statement(self, toks):
        while toks and toks[0][0] in ("else", "do", "return", "case", "default"):
            toks = toks[1:]
        if len(toks) >= 2 and toks[0][0] in CONTROL and toks[1][0] == "(":
            end = group_end(toks, 1)
            for part in split_top(toks[2:end], (";",)):
                self.expression(part, True)
            self.statement(toks[end + 1:])
            return
        if toks:
            self.expression(toks, True)

    def expression(self, toks, commas_ordered):
        """The draws the expression may make; notes a breach where two draws
        of one run without an ordering operator are unordered."""
        total = 0
        seps = ("&&", "||", "?", ":", ";") + ((",",) if commas_ordered else ())
        for run in split_top(toks, seps):
            drawing = []  # (draws, line) of the run's unordered operands
            i = 0
            while i < len(run):
                t, line = run[i]
                if t in OPEN:
                    end = group_end(run, i)
                    inner = run[i + 1:end]
                    callee = run[i - 1][0] if i > 0 else ""
                    if t == "{":
                        if any(tok[0] == ";" for tok in inner):
                            self.statements(inner)  # a lambda's body runs later
                            n = 0
                        else:
                            n = self.expression(inner, True)  # a braced list is ordered
                    else:
                        n = self.arguments(inner)
                    if t == "(" and self.is_draw(callee):
                        n = 1  # its arguments come before it
                    if n:
                        drawing.append((n, line))
                    i = end + 1
                    continue
                i += 1
            if len(drawing) >= 2:
                self.breaches.append(drawing[1][1])
            total += sum(n for n, _ in drawing)
        return total

    def arguments(self, toks):
        """The draws of a call's arguments, which are unordered among them."""
        drawing = [n for n in (self.expression(a, False) for a in split_top(toks, (",",))) if n]
        if len(drawing) >= 2:
            self.breaches.append(toks[0][1])
        return sum(drawing)


def unordered_draws(text):
    """Lines of the text where two random draws are left unordered."""
    toks = tokens_of(text)
    check = DrawCheck(file_wrappers(toks))
    check.statements(toks)
    return sorted(set(check.breaches))


def screen_key_definitions(text):
    """(name, line) of each kScreen* constant the text defines: a name
    followed by an initialiser (= or {), or a macro of that name."""
    found = []
    toks = tokens_of(text)
    for i, (t, line) in enumerate(toks[:-1]):
        if SCREEN_KEY.match(t) and toks[i + 1][0] in ("=", "{") and (i == 0 or toks[i - 1][0] not in (".", "->", "::")):
            found.append((t, line))
    for m in SCREEN_KEY_MACRO.finditer(text):
        found.append((m.group(1), text.count("\n", 0, m.start()) + 1))
    return found


SCREEN_KEY_VALUE = re.compile(r"\b(kScreen\w*)\s*=\s*('(?:\\.|[^'\\])+'|-?\d+)")


def check_screen_keys(root):
    faults = []
    home = os.path.join(root, SCREEN_KEYS_HOME)
    if os.path.exists(home):
        seen = {}
        with open(home, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                for m in SCREEN_KEY_VALUE.finditer(line):
                    key, value = m.groups()
                    if value in seen:
                        faults.append("%s:%d: %s repeats the key %s of %s" % (SCREEN_KEYS_HOME, number, key, value,
                                                                          seen[value]))
                    else:
                        seen[value] = key
    for folder in KEY_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if rel == SCREEN_KEYS_HOME:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    for key, number in screen_key_definitions(f.read()):
                        faults.append("%s:%d: defines the screen key %s outside %s" % (rel, number, key,
                                                                                   SCREEN_KEYS_HOME))
    return faults


def check_tree(root):
    faults = check_screen_keys(root)
    for folder in LOWER_FOLDERS + SCREEN_FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                own = query_name(rel)
                if own is not None and own not in QUERY_TIERS:
                    faults.append("%s: query file has no tier in %s" % (rel, os.path.basename(__file__)))
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        why = check_include(rel, m.group(1), m.group(2))
                        if why:
                            faults.append("%s:%d: includes %s (%s)" % (rel, number, m.group(2), why))
                if top_folder(rel) in RULES_FOLDERS:
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for number in unordered_draws(f.read()):
                            faults.append("%s:%d: two random draws in one expression leave their "
                                          "order to the compiler" % (rel, number))
    return faults


def self_test():
    """Each tree breaks one rule; the check must name it. A clean tree passes."""
    cases = [
        ("clean", {"state/queries/unit_lists.cpp": '#include "state/queries/hex_queries.h"\n'
                   '#include "platform/sys/files.h"\n#include "engine/text/format.h"\n'}, 0),
        ("screen", {"ground/move/path.cpp": '#include "panels/unit_panel.h"\n'}, 1),
        ("tool", {"turn/flow/x.cpp": '#include "tools/fixture_builder.h"\n'}, 1),
        ("platform", {"engine/x.cpp": '#include "platform/sdl_device.h"\n'}, 1),
        ("sdl", {"air/x.h": "#include <SDL2/SDL.h>\n"}, 1),
        ("state calls up", {"state/game/x.cpp": '#include "forces/units/element_combat_class.h"\n'}, 1),
        ("query tier", {"state/queries/hex_queries.cpp": '#include "state/queries/hq_queries.h"\n'}, 1),
        ("game links the tool", {"shell/startup.cpp": '#include "tools/rule_services.h"\n'}, 1),
        ("screen includes the platform", {"shell/startup.cpp": '#include "platform/sdl_device.h"\n'}, 0),
        ("query without tier", {"state/queries/new_topic.cpp": "\n"}, 1),
        ("two draws compared", {"air/x.cpp": "void F() {\n  if (EngRandom(5) < EngRandom(9)) G();\n}\n"}, 1),
        ("two draws as arguments", {"ground/x.cpp": "int a = std::max(GetUnitRandom(u, 3),\n"
                                    "                     GetUnitRandom(u, 4));\n"}, 1),
        ("a draw beside a conditional draw", {"ai/x.cpp": "x = EngRandom1(4) + (c ? ValueRand(u, 2) : 1);\n"}, 1),
        ("draws in a lambda's return", {"turn/x.cpp": "auto f = [&] { return EngRandom(2) * EngRandom(3); };\n"}, 1),
        ("ordered draws", {"air/y.cpp": "// EngRandom(1) < EngRandom(2) in a comment\n"
                           "const int a = EngRandom(5), b = EngRandom(9);\n"
                           "if (a < b && GetAirGroupRandom(g, 3) > 1 || EngRandom(4) == 0) G(EngRandom(7));\n"
                           "x = c ? EngRandom(2) : EngRandom1(3);\n"
                           "for (int i = EngRandom(3); i < EngRandom(4); ++i) H(EngRandom(EngRandom(2) + 1));\n"
                           "Pair p{EngRandom(1), EngRandom(2)};\n"
                           "const char* s = \"EngRandom(1) + EngRandom(2)\";\n"
                           "int d = GetUnitRandomGap(u, 5, 9) + ReadRandomness(EngRandom);\n"}, 0),
        ("state tier", {"state/queries/turn_count.cpp": '#include "state/game/date_advance.h"\n'}, 1),
        ("state tiers kept", {"state/game/x.cpp": '#include "state/files/block_store.h"\n'
                              '#include "state/queries/calendar.h"\n#include "state/records/game_tables.h"\n',
                              "state/files/y.cpp": '#include "state/game/post_load.h"\n'}, 0),
        ("state records call up", {"state/records/x.cpp": '#include "state/stacks/hex_chains.h"\n'}, 1),
        ("state folder without tier", {"state/newtopic/x.cpp": '#include "state/records/game_tables.h"\n'}, 1),
        ("ai tier", {"ai/front/x.cpp": '#include "ai/operations/axis_plans.h"\n'}, 1),
        ("ai values call up", {"ai/values/x.cpp": '#include "ai/orders/command_chain.h"\n'}, 1),
        ("ai tiers kept", {"ai/operations/x.cpp": '#include "ai/attack/a.h"\n#include "ai/command/b.h"\n'
                           '#include "ai/deploy/c.h"\n#include "ai/front/d.h"\n#include "ai/orders/e.h"\n'
                           '#include "ai/values/f.h"\n#include "ai/operations/g.h"\n',
                           "ai/drivers/y.cpp": '#include "ai/operations/x.h"\n#include "ai/scripts/z.h"\n',
                           "ai/start_services.cpp": '#include "ai/command/slot_plans.h"\n'}, 0),
        ("ai folder without tier", {"ai/misc/x.cpp": '#include "ai/values/ai_tables.h"\n'}, 1),
        ("ai tier includes the wiring", {"ai/values/x.cpp": '#include "ai/start_services.h"\n'}, 1),
        ("rule includes the turn flow", {"air/missions/x.cpp": '#include "turn/flow/turn_flow.h"\n'}, 1),
        ("rule includes the logistics phase", {"ground/move/x.cpp": '#include "turn/logistics/logistics_phase.h"\n'}, 1),
        ("the flow's own includes", {"turn/flow/x.cpp": '#include "turn/logistics/logistics_phase.h"\n'
                                     '#include "ai/drivers/ai_turns.h"\n',
                                     "turn/services/y.cpp": '#include "turn/flow/turn_flow.h"\n',
                                     "shell/z.cpp": '#include "turn/flow/turn_flow.h"\n'}, 0),
        ("drivers called outside the flow", {"turn/logistics/x.cpp": '#include "ai/drivers/ai_turns.h"\n'}, 1),
        ("screen calls the drivers", {"shell/x.cpp": '#include "ai/drivers/ai_turns.h"\n'}, 1),
        ("draws outside the rules", {"panels/x.cpp": "int a = EngRandom(2) + EngRandom(3);\n"}, 0),
        ("two draws through a file's own wrapper",
         {"air/combat/x.cpp": "namespace {\nint Roll(int group, int64_t n) {\n"
          "    return GetAirGroupRandom(group, int(n));\n}\n}\n"
          "void F(int g) {\n  if (Roll(g, 5) < Roll(g, 9)) G();\n}\n"}, 1),
        ("a wrapper of a wrapper, and a die with an offset",
         {"ground/combat/x.cpp": "int rr(int unit, int n) { return GetUnitRandom(unit, n); }\n"
          "int r2(int unit, int n) { return rr(unit, n); }\n"
          "int Die(int v) { return EngRandom(v) + 1; }\n"
          "int a = r2(u, 3) * Die(4);\n"}, 1),
        ("two draws through a lambda wrapper",
         {"air/missions/x.cpp": "void F(int d) {\n  auto R = [d](int n) { return GetAirGroupRandom(d, n); };\n"
          "  if (R(10) < R(20) && R(5) < 2) G();\n}\n"}, 1),
        ("a lambda wrapper's draws ordered",
         {"ground/battle/x.cpp": "void F(int unit) {\n"
          "  auto rnd = [unit](int64_t n) -> int { return GetUnitRandom(unit, int(n)); };\n"
          "  const int a = rnd(10);\n  if (rnd(5) < a && rnd(10) > 3) G(rnd(2));\n}\n"}, 0),
        ("a file's wrappers in ordered forms, and a like-named function elsewhere",
         {"ground/combat/y.cpp": "int Rnd(int row, int n) { return GetUnitRandom(row, n); }\n"
          "const int a = Rnd(1, 5), b = Rnd(2, 9);\nif (Rnd(1, 2) > 0 && Rnd(1, 3) > 1) G();\n",
          "turn/z.cpp": "int c = Rnd(1, 5) + Rnd(2, 9);\n"}, 0),
        ("screen keys at home and in use", {"engine/gui/screen_keys.h": "inline constexpr char kScreenMap = ' ';\n",
                                            "shell/x.cpp": "// kScreenMap = 'x' in a comment\n"
                                            "if (key == kScreenMap) key = kScreenMap;\n"
                                            "const char* s = \"kScreenMap = 1\";\n"
                                            "Open(kScreenMap, {kScreenMap});\n"}, 0),
        ("a screen key defined again", {"engine/gui/screen_keys.h": "inline constexpr char kScreenEditor = '&';\n",
                                        "panels/x.cpp": "namespace {\nconstexpr char kScreenEditorMain = '&';\n}\n"}, 1),
        ("a screen key in a header of a screen", {"report/x.h": "inline constexpr char kScreenTab{'Z'};\n"}, 1),
        ("screen keys in a declarator list", {"panels/y.cpp": "constexpr int kScreenX = 1, kScreenY = 2;\n"}, 2),
        ("a screen key as a macro in a test", {"tests/shell/x_test.cpp": "#define kScreenFake 'q'\n"}, 1),
        ("one key under two names at home", {"engine/gui/screen_keys.h": "inline constexpr char kScreenEditor = '&';\n"
                                             "inline constexpr char kScreenQuote = '\\'';\n"
                                             "inline constexpr char kScreenEditorMain = '&';\n"}, 1),
    ]
    failed = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
            got = check_tree(root)
            if len(got) != expected:
                print("self-test %s: expected %d faults, got %s" % (name, expected, got))
                failed += 1
    print("self-test: %d of %d cases failed" % (failed, len(cases)))
    return 1 if failed else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check_tree(argv[1])
    for fault in faults:
        print(fault)
    print("layer check: %d fault%s" % (len(faults), "" if len(faults) == 1 else "s"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
