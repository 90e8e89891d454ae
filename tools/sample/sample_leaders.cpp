#include "tools/sample/sample_leaders.h"

#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "tools/fixture_builder.h"

void ShapeSampleLeaders(FixtureWorld_c& w) {
    // Appended after every other leader, so no id moves; a dismissed leader
    // is never offered a command.
    const int id = w.AddLeader({.name = kSampleDismissedLeader,
                                .fname = "Egon",
                                .nat = kNationGermany,
                                .rank = 11,
                                .pol = 3,
                                .mech = 4,
                                .morale = 6,
                                .air = 2,
                                .land = 5,
                                .admin = 4,
                                .initiative = 3,
                                .maxCmd = 0});
    if (id <= 0) return;
    // Dismissed for good: a new game keeps his fate, so the Leaders tab's
    // "KIA/Exc" lists him in play as in the editor, and no rule gives him
    // a command, so no game played from the sample changes.
    gLeaders[id].delay = kLeaderDismissed;
    // Every sample leader has an end of service; his lies after the start,
    // so the new game does not erase him.
    gLeaders[id].lastYear = 1944;
    gLeaders[id].lastMonth = 5;
}
