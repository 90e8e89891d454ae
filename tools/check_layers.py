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
  - A rules file (state/ ground/ turn/ forces/ air/ ai/) makes no two calls
    of the random functions in one expression whose order the language
    leaves open: operands of one operator, arguments of one call. The order
    of the draws is part of the game, and compilers differ in it; draw into
    named locals instead. Draws split by &&, ||, ?: or a comma operator are
    ordered and pass.
  - A screen key (a kScreen* constant) is defined in engine/screen_keys.h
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

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def top_folder(rel):
    return rel.split("/", 1)[0]


def query_name(rel):
    """The topic of a state/queries file (its name without extension)."""
    if not rel.startswith("state/queries/"):
        return None
    return os.path.splitext(os.path.basename(rel))[0]


SCREEN_FOLDERS = ("shell", "panels", "report", "editor", "server")


def check_include(rel, kind, target):
    """The reason an include of `target` by file `rel` breaks a rule, or None."""
    folder = top_folder(rel)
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
SCREEN_KEYS_HOME = "engine/screen_keys.h"
KEY_FOLDERS = LOWER_FOLDERS + SCREEN_FOLDERS + ("platform", "tools", "tests", "bench", "fuzz")
SCREEN_KEY = re.compile(r"^kScreen\w*$")
SCREEN_KEY_MACRO = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(kScreen\w*)", re.M)

# The functions that draw from a random stream: the engine's generator, the
# saved streams' accessors, and the rules' own one-stream wrappers (*Rand).
RANDOM_FUNCTION = re.compile(r"^(EngRandom1?|Get(Unit|Leader|AirGroup|Target)Random(Gap)?|[A-Za-z_]\w*Rand)$")

TOKEN = re.compile(
    r"(?P<skip>//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'|^[ \t]*#[^\n]*(?:\\\n[^\n]*)*)"
    r"|(?P<word>[A-Za-z_]\w*)|(?P<num>\.?\d[\w.']*)"
    r"|(?P<op>::|->|&&|\|\||<<=|>>=|<=>|[-+*/%&|^<>=!]=|\+\+|--|<<|>>|\S)",
    re.S | re.M,
)
OPEN = {"(": ")", "[": "]", "{": "}"}
CONTROL = ("if", "while", "switch", "for", "catch")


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


class DrawCheck:
    """Counts the draws of expressions and notes each place where two of them
    are left unordered."""

    def __init__(self):
        self.breaches = []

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
                    if t == "(" and RANDOM_FUNCTION.match(callee):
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
    check = DrawCheck()
    check.statements(tokens_of(text))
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
                   '#include "platform/sys/files.h"\n#include "engine/format.h"\n'}, 0),
        ("screen", {"ground/move/path.cpp": '#include "panels/unit_panel.h"\n'}, 1),
        ("tool", {"turn/flow/x.cpp": '#include "tools/fixture_builder.h"\n'}, 1),
        ("platform", {"engine/x.cpp": '#include "platform/sdl_device.h"\n'}, 1),
        ("sdl", {"air/x.h": "#include <SDL2/SDL.h>\n"}, 1),
        ("state calls up", {"state/game/x.cpp": '#include "forces/element_class.h"\n'}, 1),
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
        ("draws outside the rules", {"panels/x.cpp": "int a = EngRandom(2) + EngRandom(3);\n"}, 0),
        ("screen keys at home and in use", {"engine/screen_keys.h": "inline constexpr char kScreenMap = ' ';\n",
                                            "shell/x.cpp": "// kScreenMap = 'x' in a comment\n"
                                            "if (key == kScreenMap) key = kScreenMap;\n"
                                            "const char* s = \"kScreenMap = 1\";\n"
                                            "Open(kScreenMap, {kScreenMap});\n"}, 0),
        ("a screen key defined again", {"engine/screen_keys.h": "inline constexpr char kScreenEditor = '&';\n",
                                        "panels/x.cpp": "namespace {\nconstexpr char kScreenEditorMain = '&';\n}\n"}, 1),
        ("a screen key in a header of a screen", {"report/x.h": "inline constexpr char kScreenTab{'Z'};\n"}, 1),
        ("screen keys in a declarator list", {"panels/y.cpp": "constexpr int kScreenX = 1, kScreenY = 2;\n"}, 2),
        ("a screen key as a macro in a test", {"tests/shell/x_test.cpp": "#define kScreenFake 'q'\n"}, 1),
        ("one key under two names at home", {"engine/screen_keys.h": "inline constexpr char kScreenEditor = '&';\n"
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
