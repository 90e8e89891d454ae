// DELETE on every editor table, on the sample scenario as the editor loads
// it: each reference names the same record as before, a reference to the
// deleted record names the record before it (a location reference none), and
// the saved scenario passes "orvane-tool check" and gives no scenario-check
// finding except on the records whose reference was handed over.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor_files.h"
#include "editor/editor_state.h"
#include "engine/core/heap.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/utf.h"
#include "state/settings/editor_flags.h"
#include "state/game/save_load.h"
#include "state/records/game_tables.h"
#include "state/game/renumber_refs.h"
#include "tests/support/sample_cache.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/tool_fixture.h"
#include "tools/commands/game_session.h"
#include "tools/sample/sample_data.h"
#include "tools/commands/tool_commands.h"

namespace {

// Deletes one record from the sample scenario per case and proves that references elsewhere still
// mean the same records. Refs lists the stored references to a table, and Key turns a slot number
// into text that does not depend on the slot. The main test builds a map of expected names before
// the delete, reads the references again afterwards, and compares. It then saves the scenario and
// runs both checkers, accepting findings only on records that FindingPrefixes allows. A case must
// reload the sample first, because the delete works on the global tables.
constexpr int kLocationRef = 8192;

// What a record is, apart from its slot: the same text before and after the
// records move.
std::string Key(int type, int id) {
    // Slot 0 means no record in any of these tables, so a reference that was cleared compares
    // equal to "none" whatever the table.
    if (id == 0) return "none";
    char text[160];
    switch (type) {
    case kRenumberDevices:
        std::snprintf(text, sizeof text, "device %.30s", gDevices[id].name);
        break;
    case kRenumberAircraft:
        std::snprintf(text, sizeof text, "aircraft %.30s/%d", gAircraft[id].name, gAircraft[id].nat);
        break;
    case kRenumberElements:
        std::snprintf(text, sizeof text, "element %.30s/%d", gGroundElems[id].name, gGroundElems[id].nat);
        break;
    case kRenumberUnits: {
        // Names alone may repeat, so nation, position and delay are added to tell units apart.
        // Deleting another record changes none of them, though it does change the unit's slot.
        const Unit_s& u = gUnits[id];
        std::snprintf(text, sizeof text, "unit %.40s/%d/%d,%d/%d", u.name, u.nat, u.x, u.y, u.delay);
        break;
    }
    case kRenumberObTypes:
        std::snprintf(text, sizeof text, "TOE %.30s %.30s/%d", gObTypes[id].name, gObTypes[id].suffix,
                      gObTypes[id].nat);
        break;
    case kRenumberAirGroups:
        std::snprintf(text, sizeof text, "group %.40s/%d/%d", gAirGroups[id].name, gAirGroups[id].nat,
                      gAirGroups[id].delay);
        break;
    case kRenumberLocations:
        std::snprintf(text, sizeof text, "location %.40s/%d,%d", gCities.city[id].name, gCities.city[id].x,
                      gCities.city[id].y);
        break;
    case kRenumberLeaders:
        std::snprintf(text, sizeof text, "leader %.30s/%d", gLeaders[id].name, gLeaders[id].nat);
        break;
    default:
        return "?";
    }
    return text;
}

// One stored reference: its owner (the table and slot, for the finding
// prefixes) and the record it names.
struct Ref_s {
    int ownerType; // a table type; 0 for a location's factory
    int owner;
    std::string field;
    int target; // 0 none; -1 a value that names no record (a factory upgrade's "use upgrade")
};

// The reference fields naming records of the table, as the design lists
// them (the aircraft pictures left out: a fill gives them values of their
// own).
std::vector<Ref_s> Refs(int type) {
    std::vector<Ref_s> out;
    auto add = [&](int ownerType, int owner, std::string field, int target) {
        out.push_back({ownerType, owner, std::move(field), target});
    };
    auto slots = [](const char* name, int i) { return std::string(name) + "[" + std::to_string(i) + "]"; };
    // A factory upgrade holds its target + 1: 1 is none, 0 the plain upgrade.
    auto strict = [](int v) { return v == 0 ? -1 : v - 1; };
    // Switches on the table being referred to, not the one holding the field. A new reference
    // field has to be added under the table it names, or the delete test will not look at it.
    switch (type) {
    case kRenumberDevices:
        for (int g = 0; g < kMaxAirGroups; ++g)
            for (int i = 0; i < 10; ++i)
                add(kRenumberAirGroups, g, slots("wpn", i), gAirGroups[g].wpn[i]);
        for (int e = 0; e < kMaxGroundElems; ++e)
            for (int i = 0; i < 10; ++i)
                add(kRenumberElements, e, slots("wpn", i), gGroundElems[e].wpn[i]);
        for (int a = 0; a < kMaxAircraft; ++a)
            for (int i = 0; i < 10; ++i)
                add(kRenumberAircraft, a, slots("wpn", i), gAircraft[a].wpn[i]);
        break;
    case kRenumberAircraft:
        for (int g = 0; g < kMaxAirGroups; ++g)
            add(kRenumberAirGroups, g, "airType", gAirGroups[g].airType);
        // A factory slot keeps both kinds in one number: negative for an aircraft type, positive
        // for an element, 0 for none. A value of -5 is listed here as target 5, and the positive
        // half is listed under the elements.
        for (int c = 0; c < kMaxCities; ++c)
            for (int i = 0; i < 20; ++i)
                if (gCities.city[c].factory[i] < 0)
                    add(0, c, slots("factory", i), -gCities.city[c].factory[i]);
        for (int a = 1; a < kMaxAircraft; ++a) {
            add(type, a, "upgrade", gAircraft[a].upgrade);
            add(type, a, "importFrom", gAircraft[a].importFrom);
            add(type, a, "factoryUpgrade", strict(gAircraft[a].factoryUpgrade));
        }
        break;
    case kRenumberElements:
        for (int u = 0; u < kMaxUnits; ++u)
            for (int i = 0; i < kUnitSquadSlots; ++i)
                add(kRenumberUnits, u, slots("sqd", i), gUnits[u].sqd[i].u);
        for (int e = 0; e < kMaxGroundElems; ++e) {
            const GroundElem_s& g = gGroundElems[e];
            add(type, e, "upgrade", g.upgrade);
            add(type, e, "importFrom", g.importFrom);
            add(type, e, "photo", g.photo);
            add(type, e, "sym", g.sym);
            add(type, e, "factoryUpgrade", strict(g.factoryUpgrade));
        }
        for (int o = 0; o < kMaxObTypes; ++o)
            for (int i = 0; i < kUnitSquadSlots; ++i)
                add(kRenumberObTypes, o, slots("sqd", i), gObTypes[o].sqd[i]);
        // Takes the positive values only; the negative ones name aircraft and would be meaningless
        // as element ids.
        for (int c = 0; c < kMaxCities; ++c)
            for (int i = 0; i < 20; ++i)
                if (gCities.city[c].factory[i] > 0)
                    add(0, c, slots("factory", i), gCities.city[c].factory[i]);
        break;
    case kRenumberUnits:
        for (int u = 0; u < kMaxUnits; ++u) {
            add(type, u, "subTo", gUnits[u].subTo);
            // Values above 8192 name locations and are listed under that table instead. A superior
            // that changed kind during a delete would drop out of this list, which the count
            // comparison in the test would notice.
            if (gUnits[u].hhq < kLocationRef) add(type, u, "hhq", gUnits[u].hhq);
        }
        for (int g = 0; g < kMaxAirGroups; ++g) {
            add(kRenumberAirGroups, g, "prim", gAirGroups[g].prim);
            add(kRenumberAirGroups, g, "base", gAirGroups[g].base);
        }
        for (int l = 1; l < kMaxLeaders; ++l)
            add(kRenumberLeaders, l, "unit", gLeaders[l].unit);
        break;
    case kRenumberObTypes:
        for (int u = 0; u < kMaxUnits; ++u)
            add(kRenumberUnits, u, "type", gUnits[u].type);
        for (int o = 0; o < kMaxObTypes; ++o)
            add(type, o, "upgrade", gObTypes[o].upgrade);
        break;
    case kRenumberAirGroups:
        for (int g = 0; g < kMaxAirGroups; ++g)
            add(type, g, "subTo", gAirGroups[g].subTo);
        break;
    case kRenumberLocations:
        for (int u = 0; u < kMaxUnits; ++u) {
            // The offset is taken off so that the target is a plain location id that Key can look
            // up.
            if (gUnits[u].hhq > kLocationRef) add(kRenumberUnits, u, "hhq", gUnits[u].hhq - kLocationRef);
            add(kRenumberUnits, u, "supplyDumpCity", gUnits[u].supplyDumpCity);
        }
        break;
    case kRenumberLeaders:
        for (int u = 0; u < kMaxUnits; ++u)
            add(kRenumberUnits, u, "leader", gUnits[u].leader);
        break;
    default:
        break;
    }
    return out;
}

// Makes the map key for a reference, such as "0/9 factory[3]" for slot 3 of location 9. It
// contains the owner's slot, so an owner that moves down must be renumbered before its expected
// entry is made.
std::string RefText(const Ref_s& r) {
    return std::to_string(r.ownerType) + "/" + std::to_string(r.owner) + " " + r.field;
}

// The prefixes of the checker's findings on a record.
std::vector<std::string> FindingPrefixes(int ownerType, int id) {
    // The colon ends the number, so the prefix for unit 12 does not also match findings on unit
    // 123.
    const std::string n = std::to_string(id) + ":";
    switch (ownerType) {
    case kRenumberUnits:
        return {"Unit ID " + n};
    case kRenumberObTypes:
        return {"TOE ID " + n};
    case kRenumberElements:
        return {"Element ID " + n};
    case kRenumberAircraft:
        return {"Aircraft ID " + n};
    case kRenumberAirGroups:
        return {"Air Group ID " + n, "Group ID " + n};
    case kRenumberLeaders:
        return {"Leader ID " + n};
    // Devices, locations and factory owners have no prefix, so handing over a reference held by
    // one of them allows no extra finding.
    default:
        return {};
    }
}

int Check(const std::vector<std::string>& args) {
    return ToolRunCommand("check", args);
}
int ScenarioCheck(const std::vector<std::string>& args) {
    return ToolRunCommand("scenario-check", args);
}

// The report's lines that are findings: after the title block, neither a
// heading nor an empty line.
std::vector<std::string> Findings(const std::string& report) {
    std::vector<std::string> found;
    std::istringstream in(report);
    std::string line;
    // Lines are counted from 1, so the first five are passed over as the title block.
    for (int n = 1; std::getline(in, line); ++n) {
        // getline splits at the line feed and leaves the carriage return of a CRLF report. It must
        // go before the empty-line test, or blank lines would count as findings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (n > 5 && !line.empty() && line.rfind("*****", 0) != 0) found.push_back(line);
    }
    return found;
}

// Records are chosen by a condition rather than by number, so the cases depend on what the sample
// holds and not on its slot order. The condition runs on the loaded tables and may look at the
// neighbours of t.
struct DeleteCase_s {
    const char* what;
    int type;
    // The record to delete in the loaded sample: the first that fits.
    std::function<bool(int t)> fits;
    // At least one finding on the records whose reference was handed over.
    bool findingsNamed = false;
};

// Tells whether a record other than t itself names t. A record's reference to itself is left out
// because it disappears with the record and would test no hand-over. The full list is rebuilt on
// each call.
bool NamedBy(int type, int t) {
    for (const Ref_s& r : Refs(type))
        if (r.target == t && !(r.ownerType == type && r.owner == t)) return true;
    return false;
}

// The range test lets callers pass t - 1 or t + 1 without a check of their own; a unit type of 0
// marks an empty slot.
bool LiveUnit(int id) {
    return id > 0 && id < kMaxUnits && gUnits[id].type != 0;
}

class RecordDeleteOnSample : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Done once for the suite, ahead of writing the sample and any loading. The data set is
        // then shared by the tests, which read the original scenario and save under other names.
        ASSERT_TRUE(EngInitHeap(25000000));
        dir_ = new TempDir_c;
        std::string error;
        ASSERT_TRUE(WriteCachedSampleDataSet(dir_->Path(), kDefaultSampleSeed, error)) << error;
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // SaveAndCheck leaves editor mode itself, but a test that stops at a failed assertion never
    // gets that far.
    void TearDown() override { gEditorMode = 0; }

    // The sample scenario as the editor opens it, keeping its own type
    // tables when saved (so that a reload reads the tables the delete
    // left, not the generic files).
    static void Open() {
        std::string error;
        ASSERT_TRUE(ToolPrepareGameSession(dir_->Path(), nullptr, error)) << error;
        // Set before loading, so that the scenario is read in the state the editor would have.
        gEditorMode = 1;
        gActiveScreenId = kScreenScenarioList;
        ASSERT_TRUE(LoadGame(EngUtf8ToUtf16(dir_->File("dat/scen/border41.scn")).c_str(), true, false));
        // Must follow the load, which brings in the scenario's own value of this flag.
        gGameState.lockGenericData = 1;
    }
    // Saves as the editor's SAVE SCENARIO does (the air units set up again
    // when the air tabs were used) and answers the two checks' output.
    static void SaveAndCheck(const std::string& name, int* checkCode, std::vector<std::string>* findings) {
        // The save takes its file name from this field, and the path further down is built from
        // the same name. The two have to agree, or the checkers would read another file.
        std::snprintf(gGameState.scenarioName, sizeof gGameState.scenarioName, "%s", name.c_str());
        gEditorAirInitPending = 1;
        ASSERT_TRUE(SaveScenarioWithConfirm());
        // The checkers run as tools on the saved file, so editor mode is ended before they start.
        gEditorMode = 0;
        const std::string file = EngUtf16ToUtf8(
            GameFilePath(GameFileKind_e::Scenario, ScenarioFileName(name.c_str(), int(name.size()) + 1)));
        std::string out;
        *checkCode = RunToolOnSave(Check, *dir_, file, {}, out);
        EXPECT_EQ(*checkCode, 0) << out;
        RunToolOnSave(ScenarioCheck, *dir_, file, {}, out);
        *findings = Findings(out);
    }
    static TempDir_c* dir_;
};
TempDir_c* RecordDeleteOnSample::dir_ = nullptr;

TEST_F(RecordDeleteOnSample, TheSavedSampleHoldsNoFindingToStartWith) {
    Open();
    // Starts at a value that is not success, so a save that stops early inside SaveAndCheck cannot
    // pass for a good check.
    int code = -1;
    std::vector<std::string> findings;
    SaveAndCheck("undeleted", &code, &findings);
    EXPECT_EQ(code, 0);
    // Only the finding every generated scenario holds: Finland is out of the war.
    EXPECT_EQ(findings, std::vector<std::string>{kSampleCheckFinding});
}

TEST_F(RecordDeleteOnSample, ReferencesFollowAndTheScenarioStaysSound) {
    const DeleteCase_s cases[] = {
        {"a unit", kRenumberUnits,
         [](int t) {
             // Asks for a reference to the record after t, so the case really tests a reference
             // that has to move down by one, from t + 1 to t.
             return gUnits[t].hq == 0 && LiveUnit(t) && LiveUnit(t - 1) && NamedBy(kRenumberUnits, t + 1);
         }},
        {"an HQ after an HQ of its level", kRenumberUnits,
         [](int t) {
             // The record before t has the same level and side, so the references handed to it
             // still name a fitting HQ.
             const Unit_s &u = gUnits[t], &p = gUnits[t - 1];
             return u.hq >= 1 && u.hq <= 4 && p.hq == u.hq && p.player == u.player && LiveUnit(t - 1) &&
                    NamedBy(kRenumberUnits, t);
         }},
        {"an HQ after a support unit", kRenumberUnits,
         [](int t) {
             // Here the heir is no HQ at all: units that reported to t end up naming a plain unit
             // with hq 0.
             return gUnits[t].hq >= 2 && gUnits[t].hq <= 4 && gUnits[t - 1].hq == 0 && LiveUnit(t - 1) &&
                    NamedBy(kRenumberUnits, t);
         },
         true},
        {"a formation type", kRenumberObTypes,
         [](int t) {
             // With nation and class equal on both records, units and upgrades handed to the one
             // before still name a formation of the same sort.
             const ObType_s &o = gObTypes[t], &p = gObTypes[t - 1];
             return p.nat == o.nat && p.obClass == o.obClass && o.type > 0 && p.type > 0 &&
                    NamedBy(kRenumberObTypes, t);
         }},
        {"an element type", kRenumberElements,
         [](int t) {
             return gGroundElems[t - 1].nat == gGroundElems[t].nat && gGroundElems[t - 1].name[0] != 0 &&
                    NamedBy(kRenumberElements, t);
         }},
        {"an aircraft type", kRenumberAircraft,
         [](int t) {
             return gAircraft[t - 1].nat == gAircraft[t].nat && gAircraft[t - 1].name[0] != 0 &&
                    NamedBy(kRenumberAircraft, t);
         }},
        {"a device", kRenumberDevices,
         [](int t) { return gDevices[t - 1].name[0] != 0 && NamedBy(kRenumberDevices, t); }},
        {"an air group", kRenumberAirGroups,
         [](int t) { return gAirGroups[t - 1].type != 0 && gAirGroups[t].type != 0; }},
        {"a leader of no unit", kRenumberLeaders,
         [](int t) {
             // A reference to t + 2 is needed, so at least one unit's leader number has to follow
             // its leader down a slot.
             return gLeaders[t].unit == 0 && gLeaders[t - 1].name[0] != 0 && NamedBy(kRenumberLeaders, t + 2);
         }},
        {"a leader of an HQ", kRenumberLeaders,
         [](int t) {
             // The leader before t has no unit yet and shares the nation, so taking over t's post
             // does not leave him with two.
             return gLeaders[t - 1].unit == 0 && gLeaders[t - 1].nat == gLeaders[t].nat &&
                    NamedBy(kRenumberLeaders, t);
         }},
        {"a location", kRenumberLocations,
         [](int t) { return gCities.city[t].x > 0 && gCities.city[t + 1].x > 0; }},
    };
    for (const DeleteCase_s& c : cases) {
        SCOPED_TRACE(c.what);
        // Reloading undoes the previous case's delete and brings back the slots the conditions are
        // tested on.
        Open();
        const int n = RenumberSlotCount(c.type);
        int t = 0;
        // Starts at 2 so that t - 1 is a real record and not the empty slot 0, and ends two short
        // of the count so that t + 1 is still inside the table. The first match ends the loop.
        for (int id = 2; id < n - 1 && t == 0; ++id)
            if (c.fits(id)) t = id;
        ASSERT_GT(t, 0) << "the sample holds no such record";
        SCOPED_TRACE("record " + std::to_string(t));

        // What each reference names before, and what it must name after.
        const bool location = c.type == kRenumberLocations;
        // Taken before the delete, as the name that references to t must have afterwards.
        const std::string before = Key(c.type, t - 1);
        std::map<std::string, std::string> expected;
        // Begins with the one finding the untouched sample already gives.
        std::set<std::string> allowed = {kSampleCheckFinding};
        for (const Ref_s& r : Refs(c.type)) {
            if (r.ownerType == c.type && r.owner == t) continue; // deleted with its record
            Ref_s moved = r;
            // Owners in the same table move as well. With record 10 deleted, what owner 12 held is
            // looked for under 11, while owner 9 keeps its number.
            if (r.ownerType == c.type && r.owner > t) --moved.owner;
            std::string named = r.target < 0 ? "-" : Key(c.type, r.target);
            if (r.target == t) {
                named = location ? "none" : before;
                // Uses the owner's new slot, because the checker reads the saved scenario and
                // reports the numbers in force after the delete.
                for (const std::string& p : FindingPrefixes(moved.ownerType, moved.owner))
                    allowed.insert(p);
            }
            expected[RefText(moved)] = named;
        }
        // The heir may draw findings itself, since it now has references that were meant for its
        // neighbour.
        for (const std::string& p : FindingPrefixes(c.type, t - 1))
            allowed.insert(p);

        ASSERT_TRUE(EditorDeleteRecord(c.type, t));
        int wrong = 0;
        size_t compared = 0;
        // The same listing is read again from the changed tables. If record 10 is deleted, a
        // reference to 15 should now hold 14, and both give the same text when looked up at their
        // own time.
        for (const Ref_s& r : Refs(c.type)) {
            const auto e = expected.find(RefText(r));
            if (e == expected.end()) continue; // the freed last slot
            ++compared;
            const std::string named = r.target < 0 ? "-" : Key(c.type, r.target);
            // Counts each mismatch but prints only the first five, so a general failure does not
            // flood the output. The count is raised only when the names differ.
            if (named != e->second && ++wrong <= 5)
                ADD_FAILURE() << RefText(r) << " names " << named << ", wanted " << e->second;
        }
        EXPECT_EQ(wrong, 0);
        // The loop above walks the references found now, so one that vanished would go unnoticed
        // without this count.
        EXPECT_EQ(compared, expected.size());

        int code = -1;
        std::vector<std::string> findings;
        // Type and record number make the scenario name different for each case, so the saves do
        // not overwrite one another.
        SaveAndCheck("deleted " + std::to_string(c.type) + "-" + std::to_string(t), &code, &findings);
        int named = 0;
        for (const std::string& f : findings) {
            bool ok = false;
            // A finding passes if it begins with one of the allowed texts; a match further inside
            // the line does not count.
            for (const std::string& p : allowed)
                ok = ok || f.rfind(p, 0) == 0;
            EXPECT_TRUE(ok) << "a finding on no record whose reference was handed over: " << f;
            named += ok;
        }
        if (c.findingsNamed) EXPECT_GT(named, 0) << "the hand-over shows in the checker";
    }
}

} // namespace
