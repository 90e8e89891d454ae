#!/usr/bin/env python3
"""The scenario checker from an input script (see scenario_check.txt): the
editor loads the sample scenario, its Main tab's SCENARIO CHECK UTILITY asks
whether delayed units are ignored, and the log viewer shows the findings;
its exit leads back to the Main tab, and a second check answered Yes. This
checks the screenshots and the report the second check left in dat/scen:
the title block, the note on delayed units, the twelve headings and the one
finding of the sample (Finland is out of the war from the start), with CR LF
line ends.

usage: run_scenario_check.py ORVANE ORVANE_TOOL SCRIPT WORK_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_script import differs, fail, load_shots, prepare, run_game  # noqa: E402

HEADINGS = [
    "***** UNIT Basic checks ****",
    "***** Check for unit arrivals *****",
    "***** Check for HQ links *****",
    "***** Check for TOE Class/TOE Type mismatch *****",
    "***** Check for HQ Type/TOE Type mismatch *****",
    "***** Check for air base dumps *****",
    "***** Check for nationality mismatch *****",
    "***** AIR GROUP Basic checks ****",
    "***** Check for UNIT NAME duplication *****",
    "***** Check for GROUP NAME duplication *****",
    "***** Check for HQ leaders *****",
    "***** Scenario Check *****",
]
# The sample's one finding, under the last heading.
FINDINGS = ["Nation Finland set as 'surrendered'"]


def main():
    orvane, tool, script, work = sys.argv[1:5]
    data, shots = prepare(tool, work)
    run_game(orvane, data, script, shots, timeout=500)
    names = ("editor_main", "ignore_question", "check_log", "back_in_editor", "check_log_ignoring")
    pictures = load_shots(shots, names)
    # The question box over the hidden Main tab, the log over the whole area.
    box = (300, 300, 720, 460)
    if not differs(pictures["editor_main"], pictures["ignore_question"], box, 4):
        fail("ignore_question.png: no question box")
    page = (20, 60, 1000, 700)
    if not differs(pictures["editor_main"], pictures["check_log"], page, 4):
        fail("check_log.png: the log viewer is not shown")
    if differs(pictures["editor_main"], pictures["back_in_editor"], (20, 60, 700, 700), 4):
        fail("back_in_editor.png: the exit did not lead back to the Main tab")

    path = os.path.join(data, "dat", "scen", "ScenarioCheck.txt")
    if not os.path.exists(path):
        fail("no report in dat/scen")
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    if "\n" in text.replace("\r\n", ""):
        fail("a report line without CR LF")
    lines = text.split("\r\n")
    expected = ["Scenario: 'Border Battles 1941'", "", " " * 22 + "Scenario Check", "_" * 69, "",
                "Delayed units (250+) are ignored", ""]
    if lines[:len(expected)] != expected:
        fail("the report's title block: %r" % lines[:len(expected)])
    body = [line for line in lines[len(expected):] if line]
    if body != HEADINGS + FINDINGS:
        fail("the report holds more than the headings and Finland's surrender: %r" % body[:20])
    print("ok: asked, logged, back in the editor; the report holds the twelve headings and Finland's surrender")


if __name__ == "__main__":
    main()
