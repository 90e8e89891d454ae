/*
 * Fights out air combat between flights, plane by plane. ResolveAirBattle pairs the planes of two
 * flights and sends each pair to a two-sided fighter round or to an attack on a target that mainly
 * shoots back. Both close the range step by step and call FireAtPlane, which picks the weapons
 * that bear and lets ApplyHitToPlane add the damage. Plane and flight records are changed in
 * place, so types and damage are saved before a meeting and compared after it. Results hang on the
 * order of the random draws, so adding, dropping or moving a Roll changes what follows.
 */
#include "air/combat/air_combat.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "air/combat/flak.h"
#include "air/combat/strike_state.h"
#include "air/groups/pilots.h"
#include "air/groups/plane_records.h"
#include "engine/core/random.h"
#include "engine/text/text_conv.h"
#include "state/records/random_streams.h"
#include "state/messages/popups.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/records/game_codes.h"
#include "state/records/table_access.h"

// Cleared at the start of GetAttackPosition and then raised there if the approach surprises;
// ResolveAirCombatRound may raise it afterwards too. It describes the latest approach, so read it
// before the next GetAttackPosition call.
bool gSurpriseAttack = false;
// True just while the second plane of a round makes its counterattack. It keeps GetAttackPosition
// from using the upward gun approach then.
bool gCombatRoundActive = false;
// Raised by FireAtPlane when rockets go off. ResolveDogfight clears it before its first pass and
// ends the attack once it is set.
bool gRocketVolley = false;

namespace {

constexpr int kDayVisibility = 50;      // below it the battle is fought at night
constexpr int kTurnBackVisibility = 30; // below it nobody sees enough to turn back
constexpr int kMaxMarkerStars = 10;

// Positions each facing covers, one bit per position.
constexpr uint8_t kFacingPositions[8] = {
    0b00001001, // 0: 0, 3
    0b00010010, // 1: 1, 4
    0b00100100, // 2: 2, 5
    0b00000111, // 3: 0, 1, 2
    0b01111000, // 4: 3, 4, 5, 6
    0b00000100, // 5: 2
    0b01100000, // 6: 5, 6
    0b10000000, // 7: 7
};

// Runs from 0 to 9 and is not reset between battles, so the first line of a battle may carry any
// number of stars from one to ten.
int gMarkerStep = 0;

// Destroyed and damaged lines of a battle carry a run of stars that grows by
// one each line and starts again after ten, so that two lines in a row differ.
std::u16string NextMarker() {
    std::u16string stars(size_t(gMarkerStep + 1), u'*');
    gMarkerStep = (gMarkerStep + 1) % kMaxMarkerStars;
    return stars;
}

// Takes 64-bit bounds because callers pass products such as 300 * w or score * range. A negative
// bound becomes 0 and a huge one INT32_MAX, instead of wrapping.
int Roll(int group, int64_t n) {
    return GetAirGroupRandom(group, int(std::clamp<int64_t>(n, 0, INT32_MAX)));
}

// A plane without a valid flight, slot 0 included, gets a shared blank record. What is written to
// it is lost, as the next such call blanks it again, so callers can add stress without testing the
// flight first.
MissionFlight_s& FlightOf(const Plane_s& p) {
    static MissionFlight_s none;
    if (p.flight > 0 && p.flight < kMaxMissionFlights) return gMissionFlights[p.flight];
    none = MissionFlight_s{};
    return none;
}

bool IsGone(const Plane_s& p) {
    return p.acType <= 0 || p.state == kPlaneStateNone;
}

// Decides how ResolveAirBattle treats the defending flight: these kinds get a full fighter round,
// the others are attacked through ResolveDogfight.
bool IsFighterFlight(int kind) {
    return (kind >= 6 && kind <= 11) || kind == kFlightKindReturning;
}

void AddStress(MissionFlight_s& f, int64_t n) {
    f.stress = int16_t(std::clamp<int64_t>(int64_t(f.stress) + n, INT16_MIN, INT16_MAX));
}

void AddEngagements(MissionFlight_s& f, int n) {
    f.engagements = uint8_t(std::clamp(int(f.engagements) + n, 0, 255));
}

// Damage is held at 255. If it wrapped, a plane at 250 that took 40 more would come out at 34 and
// look nearly whole.
void AddDamage(Plane_s& p, int64_t n) {
    p.damage = uint8_t(std::clamp<int64_t>(int64_t(p.damage) + n, 0, 255));
}

int Visibility() {
    return gGameState.airVisibility;
}

std::u16string TypeName(int type) {
    return EngWiden(AircraftAt(type).name);
}

// The morale a group wins back for the planes it shot down.
void RaiseMoraleForKills(int group, int kills) {
    if (!IsAirGroupId(group) || kills <= 0) return;
    AirGroup_s& g = gAirGroups[group];
    const int k = 2 * kills;
    int morale = g.morale;
    // A group whose morale is little above its experience gains the full two points a kill; one
    // far above it gains seldom and less. With experience 50 and 3 kills (k = 6), morale 52 rises
    // to 58, while morale 60 needs a draw below 5 out of its gap of 10 and then gains 1 + Roll(6).
    if (k >= morale - g.exp) {
        morale += k;
    } else if (Roll(group, morale - g.exp) < 5) {
        morale += 1 + Roll(group, k);
    }
    g.morale = uint8_t(std::min(morale, 99));
}

void LowerMoraleForLosses(int group, int points) {
    if (!IsAirGroupId(group) || points <= 0) return;
    // The more points are at stake, the likelier they are redrawn as a smaller random loss, so
    // heavy losses do not cost their full weight each time. Morale is kept at 10 or more.
    if (Roll(group, 15) < points) points = 1 + Roll(group, points);
    AirGroup_s& g = gAirGroups[group];
    g.morale = uint8_t(std::max(int(g.morale) - points, 10));
}

// Losses of one flight in one battle. A plane hit in several meetings adds to damaged each time.
struct BattleTally_s {
    int destroyed = 0;
    int damaged = 0;
};

// The line for a plane after one meeting, and what it costs its flight.
void ReportMeeting(const Plane_s& p, int type, int damageBefore, MissionFlight_s& f, BattleTally_s& t) {
    // The type is passed in because the record of a lost plane can no longer name it. Light hits
    // stay silent: from damage 10, a plane at 15 gets no line and one at 16 does.
    if (IsGone(p)) {
        ShowCombatMessage(4, u"%s %.20s destroyed", NextMarker(), TypeName(type));
        AddStress(f, 4);
        ++t.destroyed;
    } else if (p.damage > damageBefore + 5) {
        ShowCombatMessage(4, u"%s %.20s damaged", NextMarker(), TypeName(type));
        AddStress(f, 1);
        ++t.damaged;
    }
}

// Halved pilot score and less manoeuvre for a fighter-bomber flown as a bomber.
void AdjustForBomberTraining(const Plane_s& p, int& score, int& mvr) {
    if (AircraftAt(p.acType).type != kAircraftFighterBomber) return;
    const AirGroup_s& g = AirGroupAt(p.group);
    if (g.trainedAs != 2) return;
    score /= 2;
    if (g.mission == 13) mvr -= 5;
}

} // namespace

bool FacingCoversPosition(int facing, int position) {
    // The range test must come first, as both values go into an index and a shift. Facing 4 has
    // the mask 01111000: position 6 finds a set bit and can be fired at, position 2 finds a clear
    // one. Facing 7 covers position 7 alone.
    if (facing < 0 || facing > 7 || position < 0 || position >= kAttackPositions) return false;
    return (kFacingPositions[facing] >> position) & 1;
}

void SpendPlaneEndurance(int plane, int amount) {
    if (!IsPlaneId(plane)) return;
    Plane_s& p = gPlanes[plane];
    p.endurance = int32_t(std::max<int64_t>(int64_t(p.endurance) - amount, 0));
}

// An empty upward gun does not count, so a plane that has no ammunition for it falls back to the
// ordinary approaches.
bool HasUpwardGuns(int plane) {
    const Plane_s& p = PlaneAt(plane);
    for (int i = 0; i < kAirWeaponSlots; ++i)
        if (p.wpn[i] > 0 && p.ammo[i] > 0 && p.face[i] == kUpwardFacing) return true;
    return false;
}

void ApplyHitToPlane(int device, int shots, int target, int range) {
    if (!IsPlaneId(target)) return;
    Plane_s& t = gPlanes[target];
    const int g = t.group;
    const Device_s& d = DeviceAt(device);
    // A shot hits if a roll up to accuracy plus shots beats a roll up to five times the range.
    // With accuracy 30 and 4 shots at range 3 that is Roll(34) against Roll(15). Rockets count
    // their shots twice, use a fixed range of 5 and take damage from effect times penetration, not
    // from the number fired.
    int64_t a = int64_t(d.acc) + shots;
    int64_t n = range;
    int64_t damage = int64_t(d.effect) * shots;
    if (d.type == kDeviceKindAaRocket) {
        a += shots;
        n = 5;
        damage = int64_t(d.effect) * d.pen;
    }
    // The first draw is kept in a variable here and in the tests below because C++ leaves the
    // order of two calls within one comparison open, and both may use the same random stream.
    const int aim = Roll(g, a);
    if (aim <= Roll(g, 5 * n)) return;
    const Aircraft_s& type = AircraftAt(t.acType);
    const int durab = type.durab;
    // Armour the weapon cannot pierce may cut the damage to a quarter, armour it just matches to a
    // half. Durability sets the roll, so a sturdy type benefits more often.
    if (d.pen < type.armor) {
        const int r = Roll(g, durab);
        if (r > Roll(g, 30)) damage /= 4;
    }
    if (d.pen == type.armor) {
        const int r = Roll(g, durab);
        if (r > Roll(g, 60)) damage /= 2;
    }
    {
        // The last two rolls favour fragile types and can both apply: an effect of 3 with 2 shots
        // gives 6, quadrupled to 24, then 40 more for 64.
        const int r = Roll(g, durab);
        if (r < Roll(g, 40)) damage *= 4;
    }
    {
        const int r = Roll(g, durab);
        if (r < 1 + Roll(g, 6)) damage += 40;
    }
    AddDamage(t, damage);
}

// Fires each loaded weapon of the shooter once. The position tells which facings bear, and the
// range must lie within the weapon's reach. Whether the target is lost is decided after the last
// slot, not at each hit, so its record stays usable during the loop.
void FireAtPlane(int shooter, int target, int position, int range) {
    if (!IsPlaneId(shooter) || !IsPlaneId(target)) return;
    Plane_s& s = gPlanes[shooter];
    Plane_s& t = gPlanes[target];
    const int before = t.damage;
    for (int i = 0; i < kAirWeaponSlots; ++i) {
        const int device = s.wpn[i];
        const int ammo = s.ammo[i];
        if (device <= 0 || ammo <= 0) continue;
        const Device_s& d = DeviceAt(device);
        if (FacingCoversPosition(s.face[i], position) && d.rg >= range && d.type == kDeviceKindCannon) {
            // Ammunition serves as the number of shots and is not used up by cannon, so a gun
            // fires at the same strength on each pass. An upward gun applies its hit twice.
            ApplyHitToPlane(device, ammo, target, range);
            if (s.face[i] == kUpwardFacing) ApplyHitToPlane(device, ammo, target, range);
        } else if (position == 0 && AircraftAt(t.acType).type == kAircraftLevelBomber && range > 4 &&
                   range <= d.rg && d.type == kDeviceKindAaRocket) {
            // Rockets need a level bomber ahead at position 0 and a range of at least 5. They are
            // fired in one volley, after which the slot is empty.
            ApplyHitToPlane(device, ammo, target, range);
            // The volley shakes the bomber's flight whether or not it hits: 4 rockets with effect
            // 20 add 80 stress.
            AddStress(FlightOf(t), int64_t(ammo) * d.effect);
            s.ammo[i] = 0;
            s.endurance = int32_t(std::min<int64_t>(int64_t(s.endurance) + 6, INT32_MAX));
            gRocketVolley = true;
        }
    }
    // Recorded only when damage rose, so a miss does not take the credit from an earlier attacker.
    // The flak code reads this field before it claims a plane.
    if (t.damage > before && s.acType > 0) t.attacker = shooter;
    if (s.acType > 0 && t.acType > 0) {
        if (t.damage >= AircraftAt(t.acType).durab)
            LosePlane(target, shooter);
        else
            Roll(t.group, 100); // drawn and let go, as every firing draws once here
    }
}

// Picks the side the attacker comes from, 0 to 6. Callers use it as an index into kAttackRange and
// as the position for the target's return fire.
int GetAttackPosition(int attacker, int target) {
    gSurpriseAttack = false;
    const Plane_s& a = PlaneAt(attacker);
    const int ga = a.group;
    const int hA = FlightOf(a).altitude;
    const Plane_s& b = PlaneAt(target);
    const int hB = FlightOf(b).altitude;
    const bool levelBomber = AircraftAt(b.acType).type == kAircraftLevelBomber;
    const int vis = Visibility();
    // Tested in this order so that planes without upward guns, or in a counterattack, draw nothing
    // here. The approach counts as a surprise at any altitude.
    if (HasUpwardGuns(attacker) && !gCombatRoundActive && Roll(ga, 100) > 10) {
        gSurpriseAttack = true;
        if (vis < kDayVisibility && levelBomber) return 6;
        if (hA < hB || vis < kDayVisibility) return levelBomber ? 3 : 5;
        return levelBomber ? 0 : 2;
    }
    // An attacker below its target comes in at 5, 4 or 3, roughly 40, 30 and 30 times in a
    // hundred, since the second roll splits what the first left over. The same split gives 2, 1 or
    // 0 from above or level.
    if (hA < hB) {
        if (Roll(ga, 100) < 40) return 5;
        if (Roll(ga, 100) < 50) return 4;
        return 3;
    }
    // Height brings surprise only with a clear margin. Against a target at 10000 with a draw of
    // 700, the attacker must be at 11200 or more.
    if (hA >= hB + 500 + Roll(ga, 1500)) gSurpriseAttack = true;
    if (Roll(ga, 100) < 40) return 2;
    if (Roll(ga, 100) < 50) return 1;
    return 0;
}

// One round between two fighters, in which A has the first try. B may break away; if A fails to
// get in, A may escape in turn, or B may counterattack with the roles swapped. Endurance is spent
// even if no shot is fired.
void ResolveAirCombatRound(int planeA, int planeB) {
    if (!IsPlaneId(planeA) || !IsPlaneId(planeB)) return;
    Plane_s& A = gPlanes[planeA];
    Plane_s& B = gPlanes[planeB];
    if (A.endurance <= 0 || B.endurance <= 0 || A.acType <= 0 || B.acType <= 0) return;
    SpendPlaneEndurance(planeA, 12);
    SpendPlaneEndurance(planeB, 9);
    // A plane on a bombing flight is the target whichever side it was passed on. Its opponent pays
    // the endurance above and again in ResolveDogfight: a plane A with 30 is left with 18, then 9.
    if (FlightOf(B).kind == kFlightKindBomb) {
        ResolveDogfight(planeA, planeB);
        return;
    }
    if (FlightOf(A).kind == kFlightKindBomb) {
        ResolveDogfight(planeB, planeA);
        return;
    }
    const int gA = A.group, gB = B.group;
    // Must run before the pilot roll below, because it clears gSurpriseAttack and would wipe out a
    // surprise won there.
    const int c = GetAttackPosition(planeA, planeB);
    int sA = PilotScore(A.pilot);
    int sB = PilotScore(B.pilot);
    if (Roll(gA, sA) > sB) gSurpriseAttack = true;
    AddPilotExperience(A.pilot, 10);
    AddPilotFatigue(A.pilot, 10);
    AddPilotExperience(B.pilot, 10);
    AddPilotFatigue(B.pilot, 10);
    const Aircraft_s& tA = AircraftAt(A.acType);
    const Aircraft_s& tB = AircraftAt(B.acType);
    // Damage takes speed off point for point but manoeuvre by percent: with damage 20, speed 350
    // becomes 330 and manoeuvre 30 becomes 24. The training loss is applied afterwards and so is
    // not scaled down.
    const int speedA = tA.maxSpeed - A.damage;
    const int speedB = tB.maxSpeed - B.damage;
    int mA = tA.mvr * (100 - A.damage) / 100;
    int mB = tB.mvr * (100 - B.damage) / 100;
    AdjustForBomberTraining(A, sA, mA);
    AdjustForBomberTraining(B, sB, mB);
    const int planesA = FlightOf(A).planes, planesB = FlightOf(B).planes;
    // A's bonus for surprise replaces the one for numbers, they do not add up. B can still gain
    // its own bonus for numbers.
    if (gSurpriseAttack)
        mA += 8;
    else if (Roll(gA, planesB + 1) + planesB < planesA)
        mA += 4;
    if (Roll(gB, planesA + 1) + planesA < planesB) mB += 4;
    // A large speed gap halves the slower plane's manoeuvre. At 400 against 330, a draw of 15
    // gives 395, below 400, so B is halved.
    if (Roll(gB, 50) + speedB + 50 < speedA) mB /= 2;
    if (Roll(gA, 50) + speedA + 50 < speedB) mA /= 2;
    // The better manoeuvre is turned into pilot score. With 30 against 24 by day the lead is 6,
    // doubled to 12, and a score of 50 becomes 62. On a tie the lead is 0, so the branch taken
    // does not matter.
    int lead = std::abs(mA - mB);
    if (Visibility() >= kDayVisibility) lead *= 2;
    if (mB < mA)
        sA += lead;
    else
        sB += lead;

    // B may break away before the fight is joined.
    {
        const int r1 = Roll(gB, 10) + speedA;
        const int r2 = Roll(gB, 10) + speedB;
        if (r1 < r2) {
            const int r3 = Roll(gB, 30);
            if (r3 < Roll(gB, sB + 1)) return;
        }
        if (Roll(gA, 50) + speedA + 50 < speedB) {
            const int r4 = Roll(gA, 20);
            if (r4 < Roll(gB, sB + 1)) return;
        }
    }
    // The defender's score counts twentyfold, so getting into a firing position is hard. With
    // scores 60 and 40, Roll(800) must come out below Roll(60).
    const int upper = Roll(gB, 20 * int64_t(sB));
    if (upper < Roll(gA, sA)) {
        int w = 3 + Roll(gA, 3);
        while (w > 0) {
            const int r1 = Roll(gB, int64_t(sB) * w);
            // Closer range helps the firing plane: at scores 60 and 40, B's bound falls from 160
            // at w = 4 to 40 at w = 1, while A's stays at 180.
            if (r1 < Roll(gA, 3 * int64_t(sA))) FireAtPlane(planeA, planeB, 0, w);
            if (Roll(gB, 300 * int64_t(w)) < sB) FireAtPlane(planeB, planeA, c, w);
            if (IsGone(A) || IsGone(B)) break;
            // B can shake off the attacker after each pass, and more easily as the range shrinks,
            // since w scales the roll it has to beat.
            const int r2 = Roll(gA, int64_t(w) * sA + 20);
            if (r2 < Roll(gB, 5 * int64_t(sB))) break;
            // A position with a large kAttackRange value closes by 2 more often, which leaves
            // fewer passes. Position 0 does so on draws below 45, position 5 on draws below 20.
            w -= Roll(gA, 50) < kAttackRange[c] ? 2 : 1;
        }
    } else {
        bool escapes = false;
        {
            const int r1 = Roll(gB, 30) + speedB;
            const int r2 = Roll(gB, 30) + speedA;
            if (r1 < r2) {
                const int r3 = Roll(gB, 30);
                escapes = r3 < Roll(gA, sA);
            }
            if (!escapes && Roll(gB, 50) + speedB + 50 < speedA) {
                const int r4 = Roll(gB, 25);
                escapes = r4 < Roll(gA, sA + 1);
            }
        }
        if (!escapes) {
            const int r = Roll(gA, 20 * int64_t(sA));
            if (r < Roll(gB, sB)) {
                // Set before the position is chosen, so that the counterattack uses the ordinary
                // approaches. The returns above all come before this point, and the end of the
                // function clears it.
                gCombatRoundActive = true;
                const int c2 = GetAttackPosition(planeB, planeA);
                int w = 3 + Roll(gB, 3);
                while (w > 0) {
                    const int r1 = Roll(gA, int64_t(sA) * w);
                    if (r1 < Roll(gB, 3 * int64_t(sB))) FireAtPlane(planeB, planeA, 0, w);
                    if (Roll(gA, 300) < sA) FireAtPlane(planeA, planeB, c2, w);
                    if (IsGone(A) || IsGone(B)) break;
                    const int r2 = Roll(gB, int64_t(w) * sB + 20);
                    if (r2 < Roll(gA, 5 * int64_t(sA))) break;
                    w -= Roll(gB, 50) < kAttackRange[c2] ? 2 : 1;
                }
            }
        }
    }
    gCombatRoundActive = false;
}

// One plane attacks another that does not manoeuvre but may shoot back. The attacker needs
// endurance, the target does not. The passes run from long range inward until a plane is lost,
// rockets are fired, the attacker is hit hard or the range runs out.
void ResolveDogfight(int attacker, int target) {
    if (!IsPlaneId(attacker) || !IsPlaneId(target)) return;
    Plane_s& A = gPlanes[attacker];
    Plane_s& B = gPlanes[target];
    if (A.endurance <= 0 || A.acType <= 0 || B.acType <= 0) return;
    if (A.endurance < 10)
        A.endurance = 0;
    else
        SpendPlaneEndurance(attacker, 9);
    if (B.endurance < 2)
        B.endurance = 0;
    else
        SpendPlaneEndurance(target, 1);
    const int gA = A.group, gB = B.group;
    // Scales the daylight firing roll. The smaller factor makes fire at a recon plane start
    // sooner.
    const int k = AircraftAt(B.acType).type == kAircraftRecon ? 2 : 6;
    int c = GetAttackPosition(attacker, target);
    const bool up = HasUpwardGuns(attacker);
    int sA = PilotScore(A.pilot);
    int sB = PilotScore(B.pilot);
    const MissionFlight_s& fA = FlightOf(A);
    {
        // The attacker goes in on pilot skill or, failing that, if its flight is not too stressed:
        // a stress of 3 is passed by a draw of 7. Giving up here still costs the endurance spent
        // above.
        const int r1 = Roll(gA, sA);
        bool goesIn = r1 >= Roll(gA, 20);
        if (!goesIn) goesIn = Roll(gA, 11) >= fA.stress;
        if (!goesIn) return;
    }
    // The surprise bonus counts for the first pass alone, since m is set back to sA at the end of
    // each pass.
    int m = sA + (gSurpriseAttack ? 20 : 0);
    AddPilotExperience(A.pilot, 5);
    AddPilotFatigue(A.pilot, 2);
    AddPilotExperience(B.pilot, 1);
    AddPilotFatigue(B.pilot, 3);
    const int vis = Visibility();
    const bool night = vis < kDayVisibility;
    const int maxSpeedA = AircraftAt(A.acType).maxSpeed;
    const int typeA = A.acType, typeB = B.acType;
    int w = 10;
    if (night) {
        sB *= 3;
        // Night attacks start at the range of sight: visibility 30 gives 4 and visibility 0 gives
        // 1, against 10 by day.
        w = vis / 10 + 1;
    } else {
        const MissionFlight_s& fB = FlightOf(B);
        // By day the target's formation adds to its defence, while stress can divide it by 8 or 2
        // and a fast attacker by 8 again. A score of 64 can thus drop to 8 and then to 1.
        sB += Roll(gB, fB.planes);
        const int s1 = Roll(gB, fB.stress + 1);
        if (s1 > Roll(gB, 200)) {
            sB /= 8;
        } else {
            const int s2 = Roll(gB, fB.stress + 1);
            if (s2 > Roll(gB, 50)) sB /= 2;
        }
        if (Roll(gA, 150) + 400 < maxSpeedA) sB /= 8;
    }
    // Fighter rounds also fire through FireAtPlane and do not clear the flag, so one left from
    // them would end this attack after its first pass.
    gRocketVolley = false;
    bool firedBefore = false, drivenOff = false, returnsFire = true, returnedBefore = false;
    while (w > 0) {
        bool fires = false;
        if (!night) {
            const int r1 = Roll(gB, int64_t(kAttackRange[c]) * w * k);
            fires = r1 < Roll(gB, m + 1);
        }
        // Fire opens without a roll beyond range 8, and goes on once begun unless the attacker was
        // driven off in the previous pass. That is why drivenOff is cleared further down, after
        // this test has read it.
        if (!fires) fires = w > 8 || (firedBefore && !drivenOff);
        if (!fires && night) {
            const int r1 = Roll(gB, int64_t(kAttackRange[c]) * w * 3);
            fires = r1 < Roll(gA, m + 1);
        }
        if (fires) {
            // Each call applies an upward gun's hit twice, so the two calls make four tries for
            // each such gun. Setting w to 1 makes this the last pass, as a step is at least 1.
            if (night && up && Roll(gB, 100) < m) {
                FireAtPlane(attacker, target, kUpwardFacing, 1);
                FireAtPlane(attacker, target, kUpwardFacing, 1);
                c = 6;
                returnsFire = false;
                w = 1;
            } else {
                FireAtPlane(attacker, target, 0, w);
                if (!IsGone(B)) AddDamage(B, 1);
                // The point of damage added above means that a target hit before this pass, even
                // slightly, can draw a second burst. That burst also silences its return fire for
                // the rest of the attack.
                if (!IsGone(B) && B.damage > 1) {
                    const int r = Roll(gB, 33);
                    if (r < Roll(gA, m)) {
                        FireAtPlane(attacker, target, 0, w);
                        sB /= 2;
                        returnsFire = false;
                    }
                }
            }
        }
        firedBefore = fires;
        if (IsGone(B)) {
            ShowCombatMessage(6, u"%.20s shoots down %.20s", TypeName(typeA), TypeName(typeB));
            break;
        }
        if (gRocketVolley) break;
        drivenOff = false;
        if (returnsFire) {
            bool back = returnedBefore;
            // Once the target has fired back it does so on each later pass without a roll, until
            // returnsFire is cleared. Nothing sets that flag again.
            if (!back) back = Roll(gB, int64_t(kAttackRange[c]) * w * 6) < sB;
            if (back) {
                returnedBefore = true;
                FireAtPlane(target, attacker, c, w);
                bool shaken = A.damage > 0;
                if (!shaken) shaken = Roll(gA, 100) < PilotAt(A.pilot).fatigue;
                if (shaken) {
                    drivenOff = true;
                    sA /= 2;
                }
                if (A.damage > 4) break;
            }
        }
        if (IsGone(A) || IsGone(B)) break;
        if (sB < Roll(gB, 500)) {
            returnsFire = false;
        } else if (Roll(gB, 250) + 300 < maxSpeedA) {
            returnsFire = false;
        }
        if (sA < Roll(gB, 150)) drivenOff = true;
        const int step = Roll(gB, 50) < kAttackRange[c] ? 2 : 1;
        // Leaves before the range reaches 0: at range 2 a step of 2 ends the attack.
        if (w <= step) break;
        w -= step;
        m = sA;
    }
}

// Takes one point for a damaged plane and three for a lost one, with at least 2 needed. Two rolls
// must go against the flight: one on its size, where 8 planes with 3 points hold on a draw of 3 or
// more, and one on the group's morale. Kinds other than escort, bomb and patrol lose morale but
// fly on.
void CheckBomberTurnBack(int flight, int lossPoints) {
    if (flight < 1 || flight >= kMaxMissionFlights) return;
    if (Visibility() < kTurnBackVisibility || lossPoints < 2) return;
    MissionFlight_s& f = gMissionFlights[flight];
    const int group = f.group;
    if (Roll(group, f.planes + 1) >= lossPoints) return;
    const int r = Roll(group, 50);
    if (r <= Roll(group, AirGroupAt(group).morale)) return;
    const std::u16string name = EngWiden(AirGroupAt(group).name);
    if (f.kind == kFlightKindEscort || f.kind == kFlightKindBomb) {
        ShowCombatMessage(6, u"%.20s turning back", name);
        LowerGroupMorale(group, 3);
        f.target = 0;
        f.kind = kFlightKindReturning;
    } else if (f.kind == kFlightKindCombatAirPatrol) {
        ShowCombatMessage(6, u"%.20s breaks off attack", name);
        LowerGroupMorale(group, 2);
        f.target = 0;
        f.kind = kFlightKindReturning;
    } else {
        LowerGroupMorale(group, 1);
    }
}

// Flight a attacks flight b: each fit plane of a may meet several planes of b. Stress and
// engagements build up during the loop and feed into the rolls of the meetings that follow, so the
// order of the planes matters.
void ResolveAirBattle(int a, int b) {
    if (a < 1 || a >= kMaxMissionFlights || b < 1 || b >= kMaxMissionFlights) return;
    MissionFlight_s& fa = gMissionFlights[a];
    MissionFlight_s& fb = gMissionFlights[b];
    if (fa.acType <= 0 || fb.acType <= 0) return;
    const int ga = fa.group, gb = fb.group;
    AddEngagements(fa, 1);
    AddEngagements(fb, 1);
    AddEngagements(fb, Roll(ga, fb.planes));
    AddStress(fa, fa.distance);
    AddStress(fb, fb.distance);
    const Aircraft_s& ta = AircraftAt(fa.acType);
    const Aircraft_s& tb = AircraftAt(fb.acType);
    const bool bFighters = IsFighterFlight(fb.kind);
    BattleTally_s tallyA, tallyB;
    // Static buffers, overwritten by each battle, so this function must not be entered again
    // before it returns.
    static int16_t planesA[kMaxFlightPlanes], planesB[kMaxFlightPlanes];
    const int countA = ListFlightPlanes(a, planesA);
    // No plane joins the defending flight during the battle and its lost
    // planes are skipped below, so its list is taken once.
    int countB = ListFlightPlanes(b, planesB);
    for (int i = 0; i < countA; ++i) {
        Plane_s& P = gPlanes[planesA[i]];
        if (IsGone(P) || P.state != kPlaneStateFlying || P.endurance <= 0) continue;
        // More attackers and a defender already often engaged make contact likelier; the attacking
        // flight's stress works against it. With 12 planes and 6 engagements, Roll(18) must beat
        // Roll(stress + 50).
        const int r1 = Roll(ga, fa.planes + fb.engagements);
        if (r1 <= Roll(ga, fa.stress + 50)) continue;
        const int s = PilotScore(P.pilot);
        if (gPlainFlightScans) countB = ListFlightPlanes(b, planesB);
        for (int j = 0; j < countB && !IsGone(P); ++j) {
            Plane_s& Q = gPlanes[planesB[j]];
            if (IsGone(Q) || Q.endurance <= 0) continue;
            // Pilot skill finds the opponent; the next roll lets stress and damage hold the plane
            // back.
            if (Roll(gb, 100) >= s) continue;
            const int r2 = Roll(gb, fa.stress + P.damage);
            if (r2 >= Roll(gb, 50)) continue;
            const int typeP = P.acType, typeQ = Q.acType;
            const int damageP = P.damage, damageQ = Q.damage;
            if (bFighters) {
                ResolveAirCombatRound(planesA[i], planesB[j]);
                // The flight that climbs worse is worn down. Against a climb of 3000, the other
                // type needs between 1500 and about 3000 depending on the draw.
                if (tb.climb < ta.climb / 2 + Roll(ga, ta.climb / 2)) AddStress(fb, 1);
            } else {
                ResolveDogfight(planesA[i], planesB[j]);
            }
            AddStress(fb, 1);
            if (ta.climb < tb.climb / 2 + Roll(gb, tb.climb / 2)) AddStress(fa, 1);
            AddEngagements(fa, 1);
            AddEngagements(fb, 1);
            if (fa.distance > 1) {
                const int r3 = Roll(ga, ta.range);
                if (r3 <= 1 + Roll(ga, fa.distance)) AddStress(fa, Roll(ga, fa.distance));
            }
            if (tb.range / 4 < fb.distance) AddStress(fb, Roll(gb, 2));
            ReportMeeting(P, typeP, damageP, fa, tallyA);
            ReportMeeting(Q, typeQ, damageQ, fb, tallyB);
        }
    }
    // Meetings without a reported loss or hit leave morale as it is and cannot turn a flight back.
    // The stress they caused stays.
    if (tallyA.destroyed + tallyA.damaged + tallyB.destroyed + tallyB.damaged == 0) return;
    UpdatePlaneHighWater();
    RecountGroupPilots();
    LowerMoraleForLosses(gb, tallyB.damaged + 2 * tallyB.destroyed);
    RaiseMoraleForKills(gb, tallyA.destroyed);
    RaiseMoraleForKills(ga, tallyB.destroyed);
    // Done after the morale changes, which the turn-back roll reads. A lost plane weighs 3 here
    // but 2 for morale: 2 damaged and 1 lost give 5 and 4.
    CheckBomberTurnBack(a, tallyA.damaged + 3 * tallyA.destroyed);
    CheckBomberTurnBack(b, tallyB.damaged + 3 * tallyB.destroyed);
}

// Takes one transport through the flak and then past the enemy patrols over the target hex.
// Friendly fighters bound for the same hex fight each patrol before it can reach the transport.
void ResolveInterception(int transportPlane, int targetUnit) {
    if (!IsPlaneId(transportPlane)) return;
    ResolveTransportFlak(transportPlane, targetUnit);
    Plane_s& P = gPlanes[transportPlane];
    if (IsGone(P) || P.damage >= AircraftAt(P.acType).durab) return;
    const int side = AirGroupAt(P.group).player;
    const int pg = P.group;
    int tx = 0, ty = 0;
    if (!GetTargetHex(targetUnit, &tx, &ty)) return;
    static int16_t patrolPlanes[kMaxFlightPlanes];
    for (int c = 1; c < kMaxMissionFlights; ++c) {
        MissionFlight_s& patrol = gMissionFlights[c];
        if (patrol.acType <= 0 || patrol.kind != kFlightKindCombatAirPatrol || patrol.planes <= 0) continue;
        if (patrol.targetX != tx || patrol.targetY != ty || patrol.side == side) continue;
        const int d = UnitHexDistance(AirGroupAt(patrol.group).base, tx, ty);
        for (int e = 1; e < kMaxMissionFlights; ++e) {
            const MissionFlight_s& escort = gMissionFlights[e];
            if (escort.acType <= 0 || escort.side != side || escort.targetX != tx || escort.targetY != ty)
                continue;
            if (escort.kind != kFlightKindEscort && escort.kind != kFlightKindCombatAirPatrol) continue;
            const int cls = AircraftAt(escort.acType).type;
            if (cls != kAircraftFighter && cls != kAircraftFighterBomber && cls != kAircraftNightFighter &&
                cls != kAircraftJetFighter && cls != kAircraftFloatFighter)
                continue;
            for (int round = 0; round < 8; ++round) {
                // The eight battles alternate which flight attacks, because ResolveAirBattle lets
                // just its first flight's planes open a meeting.
                if (round % 2 == 0)
                    ResolveAirBattle(e, c);
                else
                    ResolveAirBattle(c, e);
            }
        }
        // Listed after the escort battles, so that the patrol meets the transport with what they
        // left of it.
        const int count = ListFlightPlanes(c, patrolPlanes);
        const int reach = AircraftAt(patrol.acType).range;
        for (int i = 0; i < count && !IsGone(P); ++i) {
            Plane_s& Q = gPlanes[patrolPlanes[i]];
            if (IsGone(Q)) continue;
            // The farther the patrol's base, the fewer of its planes get there: at distance 10 the
            // draw from the type's range must exceed 30. Damaged planes stay out.
            const int r = Roll(pg, reach);
            if (r <= 3 * d || Q.damage != 0) continue;
            if (Roll(pg, 100) <= patrol.stress) continue;
            ShowCombatMessage(6, u"%.20s intercepting %.20s", TypeName(Q.acType), TypeName(P.acType));
            ResolveDogfight(patrolPlanes[i], transportPlane);
            SpendPlaneEndurance(patrolPlanes[i], 9 + EngRandom(120));
        }
    }
}
