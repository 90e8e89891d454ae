/*
 * Decides whether an air group may change to another aircraft type of its own nation.
 * CanGroupUsePlaneType first rejects bad ids and foreign types, then lets the German and Soviet
 * name and class rules settle the answer early, and leaves what they do not settle to RoleAllows.
 * That last check compares the class of the present type with that of the new one, with the
 * group's training deciding for fighter-bombers.
 */
#include "air/groups/plane_type_rules.h"

#include "state/queries/unit_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

int AircraftClassOf(int aircraftType) {
    if (!IsAircraftId(aircraftType) || aircraftType <= 0) return -1;
    return gAircraft[aircraftType].type;
}

int GroupAircraftClass(int group) {
    if (!IsAirGroupId(group) || group <= 0) return -1;
    return AircraftClassOf(gAirGroups[group].airType);
}

namespace {

bool IsFighterClass(int c) {
    return c == kAircraftFighter || c == kAircraftJetFighter;
}

// The role rule shared by every nation once its own rules have not decided.
bool RoleAllows(int c, int e, int trainedAs) {
    if (IsFighterClass(c))
        return e == kAircraftFighter || e == kAircraftFighterBomber || e == kAircraftJetFighter;
    // Training splits this class: a group trained as bomber may go on to tactical bombers but not
    // to fighters, and with other training it is the other way round.
    if (c == kAircraftFighterBomber) {
        if (e == kAircraftFighterBomber) return true;
        if (e == kAircraftFighter || e == kAircraftJetFighter) return trainedAs != kTrainedAsBomber;
        if (e == kAircraftTacticalBomber) return trainedAs == kTrainedAsBomber;
        return false;
    }
    if (c == kAircraftTacticalBomber) return e == kAircraftFighterBomber || e == kAircraftTacticalBomber;
    return e == c;
}

} // namespace

bool CanGroupUsePlaneType(int g, int t) {
    if (!IsAirGroupId(g) || g <= 0 || !IsAircraftId(t) || t <= 0) return false;
    const AirGroup_s& group = gAirGroups[g];
    const Aircraft_s& type = gAircraft[t];
    const int n = group.nat;
    if (type.nat < 1 || type.nat != n) return false;
    const int current = group.airType;
    const int c = GroupAircraftClass(g);
    const int e = type.type;
    if (n == kNationGermany) {
        if (AircraftNameContains(current, "109") && AircraftNameContains(t, "110")) return false;
        if (AircraftNameContains(current, "110") && AircraftNameContains(t, "109")) return false;
        // NJG contains JG, so the night wings have to be let out of this ban by name.
        if (AirGroupNameContains(g, "JG") && !AirGroupNameContains(g, "NJG") &&
            AircraftNameContains(t, "110"))
            return false;
        // Returning here skips RoleAllows, which would refuse a night fighter to a group of
        // fighter-bombers.
        if (AirGroupNameContains(g, "ZG") && (e == kAircraftFighterBomber || e == kAircraftNightFighter))
            return true;
    } else if (n == kNationSoviet) {
        if (AirGroupNameContains(g, "NBAP") && !AircraftNameContains(t, "U-2")) return false;
        if (c == kAircraftNightFighter)
            return e == kAircraftFighter || e == kAircraftFighterBomber || e == kAircraftNightFighter ||
                   e == kAircraftJetFighter;
        const bool fighterRole =
            IsFighterClass(c) || (c == kAircraftFighterBomber && group.trainedAs != kTrainedAsBomber);
        if (fighterRole && e == kAircraftNightFighter) return true;
    }
    return RoleAllows(c, e, group.trainedAs);
}
