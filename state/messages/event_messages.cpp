/*
 * Files event texts in the fixed table gEventMsgs and reads them back by category. A category byte
 * of 0 marks a free record, so adding takes the first such record and clearing makes records free
 * again. Bit 7 rides along in the same byte: it hides a message from a listing by plain topic
 * until a partial clear strips it. The name helpers at the end turn fixed-width record fields into
 * terminated strings for use in message formats.
 */
#include "state/messages/event_messages.h"

#include <cstdio>
#include <cstring>

#include "state/messages/game_logs.h"
#include "state/records/table_access.h"

// Indexed directly by category number, so the rows must stay in numeric order; the empty row 0
// keeps category 1 at index 1.
const char gEventCategoryTitles[kEventCategoryCount + 1][kEventCategoryTitleWidth] = {
    "",
    "PARTISANS",                         // 1
    "POPULATION",                        // 2
    "REFIT REPLACEMENTS, SEGMENT A",     // 3
    "AMMUNITION AND SUPPLY USAGE",       // 4
    "UNIT RENAMES",                      // 5
    "SURRENDERS",                        // 6
    "ARRIVED UNITS",                     // 7
    "LEADERS",                           // 8
    "UNIT TOE(OB) UPGRADES AND RENAMES", // 9
    "VEHICLES",                          // 10
    "UNIT WITHDRAWAL",                   // 11
    "PRODUCTION",                        // 12
    "PILOT TRAINING",                    // 13
    "LOSSES BY TYPE",                    // 14
    "GAME VERSION",                      // 15
    "DEBUG LOG",                         // 16
    "LEND-LEASE",                        // 17
    "MOBILIZATION",                      // 18
    "ARMAMENTS EXPORTS",                 // 19
    "GROUND ELEMENT BUILDING",           // 20
    "GROUND ELEMENT CONVERSIONS",        // 21
    "GROUND ELEMENT EXPORTS",            // 22
    "GROUND ELEMENT SCRAPPING",          // 23
    "AIRCRAFT CONVERSIONS",              // 24
    "AIRCRAFT EXPORTS",                  // 25
    "AIRCRAFT SCRAPPING",                // 26
    "GAME PARAMETERS",                   // 27
    "WEATHER",                           // 28
    "GROUND ELEMENT UPGRADES",           // 29
    "GROUND ELEMENT SWAPS",              // 30
    "GROUND ELEMENT CONVERSIONS",        // 31
    "AIRCRAFT UPGRADES",                 // 32
    "AIRCRAFT SWAPS",                    // 33
    "AIR GROUP RENAMES",                 // 34
    "ISOLATED UNITS",                    // 35
    "DISBANDED UNITS",                   // 36
    "DISBANDED AIR GROUPS",              // 37
    "ARRIVED AIR GROUPS",                // 38
    "FORMED AIR GROUPS",                 // 39
    "UNFROZEN UNITS",                    // 40
    "FORMED UNITS",                      // 41
    "AIR GROUP WITHDRAWAL",              // 42
    "REFIT REPLACEMENTS, SEGMENT B",     // 43
    "NORMAL REPLACEMENTS",               // 44
    "HIWI",                              // 45
};

// Holds each of the categories 1 to 45 exactly once; a new category needs an entry here as well as
// a title, or a walk over this order would pass it by.
const uint8_t gEventCategoryOrder[kEventCategoryCount] = {
    28, 6,  35, 8,  7,  40, 41, 11, 36, 9,  5,  38, 39, 42, 37, 32, 33, 34, 13, 12, 45, 17, 18,
    21, 24, 22, 25, 23, 26, 19, 20, 31, 29, 30, 3,  43, 44, 10, 4,  1,  2,  14, 27, 15, 16,
};

const char16_t kScenarioCheckLogTitle[] = u"Scenario Check Log";

const char* EventCategoryTitle(int category) {
    const int topic = category & kEventCategoryMask;
    // The range of the whole value is tested as well as its topic: 144 gives topic 16 and its
    // title, while 262 would mask to 6 but is refused, and 128 has topic 0 and gets the empty
    // title.
    if (category < 0 || category > 0xFF || topic < 1 || topic > kEventCategoryCount) return "";
    return gEventCategoryTitles[topic];
}

int FindFreeEventMessage() {
    // The lowest free index wins, so after a partial clear new messages can fill gaps in front of
    // older ones, and index order is then not the order of filing.
    for (int i = 0; i < kMaxEventMsgs; ++i)
        if (gEventMsgs[i].category == 0) return i;
    return -1;
}

void AddEventMessageText(int category, const char16_t* text) {
    // Both forms of the debug category count, 16 and its held-back form 144.
    const bool debugCategory =
        category == kEventCatDebugLog || category == (kEventCatDebugLog | kEventKeepBit);
    if (debugCategory && !gDebugMode) return;
    // A category that does not fit the byte, or whose topic bits are 0, would
    // file the text under another topic or in a record that reads as free.
    if (category < 1 || category > 0xFF || (category & kEventCategoryMask) == 0) return;
    if (!text) text = u"";

    const int slot = FindFreeEventMessage();
    // With no free record the text is not stored, but control still reaches the debug log step
    // below.
    if (slot >= 0) {
        EventMsg_s& msg = gEventMsgs[slot];
        // The byte keeps bit 7, so 134 is stored as 134 and belongs to topic 6 only after a
        // partial clear.
        msg.category = static_cast<uint8_t>(category);
        int n = 0;
        // Longer text is cut to kEventMsgTextLen - 1 characters, leaving the last place for the
        // terminator.
        for (; n < kEventMsgTextLen - 1 && text[n]; ++n)
            msg.text[n] = text[n];
        msg.text[n] = 0;
    }
    // Logs the caller's full text, not the possibly shortened copy in the record.
    if (debugCategory) LogDebug(u"%s", text);
}

void ClearEventMessages(bool all) {
    if (all) {
        ClearWhereSet(gEventMsgs, sizeof gEventMsgs);
        return;
    }
    for (EventMsg_s& msg : gEventMsgs) {
        // A message filed as 134 becomes 6 at the first partial clear and is zeroed at the second,
        // so it outlives exactly one.
        if (msg.category & kEventKeepBit)
            msg.category = static_cast<uint8_t>(msg.category & ~kEventKeepBit);
        else
            std::memset(&msg, 0, sizeof msg);
    }
}

int ListEventMessages(int category, std::span<int> out) {
    int found = 0;
    if (category < 1 || category > 0xFF) return 0;
    for (int i = 0; i < kMaxEventMsgs; ++i) {
        if (gEventMsgs[i].category != category) continue;
        // Counting goes on after out is full, so the result can exceed out.size(): with 5 matches
        // and room for 3, three indices are written and 5 is returned. A caller must limit its
        // loop to the smaller number; an empty span just counts.
        if (size_t(found) < out.size()) out[size_t(found)] = i;
        ++found;
    }
    return found;
}

namespace {

// Copies a fixed-width 8-bit field, stopping at its width even when the
// record holds no terminator.
template <size_t N, size_t M> void CopyName(char (&dest)[N], const char (&src)[M]) {
    // The destination must be larger than the source field, so a name that fills all M characters
    // still leaves room for the terminator.
    static_assert(N > M);
    size_t n = 0;
    for (; n < M && src[n]; ++n)
        dest[n] = src[n];
    dest[n] = 0;
}

} // namespace

const char* GetUnitNameText(int unitId) {
    // One buffer serves every call, so two unit names in the same format call would both show the
    // later one; copy the first before asking again.
    static char buffer[sizeof(Unit_s::name) + 1];
    CopyName(buffer, UnitAt(unitId).name);
    return buffer;
}

const char* GetObTypeNameText(int obTypeId) {
    static char buffer[sizeof(ObType_s::name) + 1];
    CopyName(buffer, ObTypeAt(obTypeId).name);
    return buffer;
}

const char* GetAirGroupLabel(int airGroupId) {
    // The 16 extra bytes hold the number, the slash and the terminator; a positive int has at most
    // 10 digits where int is 32 bits.
    static char buffer[sizeof(AirGroup_s::name) + 16];
    const AirGroup_s& group = AirGroupAt(airGroupId);
    char name[sizeof(AirGroup_s::name) + 1];
    CopyName(name, group.name);
    // A subId of 3 with the name "ABC" gives "3/ABC"; 0 or a negative subId gives just "ABC".
    if (group.subId > 0)
        std::snprintf(buffer, sizeof buffer, "%d/%s", int(group.subId), name);
    else
        std::snprintf(buffer, sizeof buffer, "%s", name);
    return buffer;
}
