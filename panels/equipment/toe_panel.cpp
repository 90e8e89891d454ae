/*
 * Builds the table of organisation of a formation type and draws it as two lists, one summed by
 * element type code and one naming each element with its pool. ListToeCodeRows is the shared core:
 * it adds the type's slots and a unit's squads into arrays indexed by code, then emits rows in the
 * order ToeListCodes fixes. DrawToePanel calls it with unit 0, so only the TOE side fills, and
 * walks the slots itself for the right list. InstallEquipmentPanels makes the three equipment
 * panels reachable from the map screen.
 */
#include "panels/equipment/toe_panel.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/text/format.h"
#include "engine/gui/screen_api.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "forces/units/unit_counts.h"
#include "panels/equipment/element_panel.h"
#include "panels/equipment/unit_toe_panel.h"
#include "ground/battle/combat_class_table.h"
#include "panels/panel_common.h"
#include "shell/map/map_screen.h"
#include "shell/names/name_abbreviator.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"
#include "state/records/type_names.h"

namespace {

constexpr int kIdToeExit = 1;

// The element type code of an element id; -1 outside the code table.
int CodeOf(int elemId) {
    if (!IsGroundElemId(elemId)) return -1;
    const int code = gGroundElems[elemId].type;
    // The result indexes the per-code arrays below, so a type outside the name table has to become
    // -1 here.
    return code >= 0 && code < kElemTypeNameCount ? code : -1;
}

// Sums are kept in 64 bits and narrowed only here: a negative total becomes 0 and one beyond the
// int range becomes the largest int.
int Saturate(int64_t v) {
    return int(std::clamp<int64_t>(v, 0, std::numeric_limits<int>::max()));
}

} // namespace

const std::vector<int>& ToeListCodes() {
    // Built on the first call and kept for the rest of the run, so a later change to a code's
    // combat class would not show. A code whose class is missing from kElementClassListOrder gets
    // no row in the lists.
    static const std::vector<int> codes = [] {
        std::vector<int> out;
        for (int cls : kElementClassListOrder)
            for (int code = 0; code < kElemTypeNameCount; ++code)
                if (GetElementCombatClass(code) == cls && code != kElemCodeSupplyDump &&
                    code != kElemCodeFuelDump)
                    out.push_back(code);
        return out;
    }();
    return codes;
}

std::vector<ToeCodeRow_s> ListToeCodeRows(int unit, int obType) {
    std::array<int64_t, kElemTypeNameCount> toe{}, actual{};
    if (IsObTypeId(obType)) {
        const ObType_s& o = gObTypes[obType];
        for (int i = 0; i < kObTypeSlots; ++i) {
            const int code = CodeOf(o.sqd[i]);
            // Slots that share a code add up: for unit 0, slots of 10 and 5 elements with the same
            // code give one row of 15.
            if (code >= 0 && o.sqdNum[i] > 0) toe[size_t(code)] += GetToeCountForUnit(unit, o.sqdNum[i]);
        }
    }
    // An id that fails this test leaves the actual counts at zero, so rows then come from the TOE
    // alone.
    if (IsUnitId(unit))
        for (const Squad_s& s : gUnits[unit].sqd) {
            const int code = CodeOf(s.u);
            if (code >= 0) actual[size_t(code)] += int64_t(s.num) + s.dam;
        }
    std::vector<ToeCodeRow_s> rows;
    // One non-zero side is enough, so elements held without a TOE entry still get a row with TOE
    // 0. The test uses the raw sums, before Saturate clamps them.
    for (int code : ToeListCodes())
        if (toe[size_t(code)] != 0 || actual[size_t(code)] != 0)
            rows.push_back({code, Saturate(toe[size_t(code)]), Saturate(actual[size_t(code)])});
    return rows;
}

int64_t GetElementPoolTotal(int elemId, int nation) {
    if (!IsGroundElemId(elemId) || !IsPoolNation(nation)) return 0;
    // The first operand is widened before the addition, so two large pools cannot overflow an int.
    return int64_t(ElemPoolAt(gElemPool, nation, elemId)) + ElemPoolAt(gElemTransitPool, nation, elemId);
}

std::u16string FormatPoolCount(int64_t count) {
    // 9999 is printed in full, 10000 becomes 10K and 12999 becomes 12K. A negative pool takes the
    // second path and keeps its sign.
    if (count > 9999) return EngFormat(u"%dK", Saturate(count / 1000));
    return EngFormat(u"%d", int(std::max<int64_t>(count, std::numeric_limits<int>::min())));
}

std::u16string ObTypeFullName(int obType) {
    const ObType_s& o = ObTypeAt(obType);
    return EngFormat(u"%s %s", EngWiden(ReportFieldBytes(o.name, sizeof o.name)),
                     EngWiden(ReportFieldBytes(o.suffix, sizeof o.suffix)));
}

std::u16string ObTypeShortName(int obType, int width) {
    const ObType_s& o = ObTypeAt(obType);
    // Both strings need names of their own because the call below receives pointers into them.
    const std::string name = ReportFieldBytes(o.name, sizeof o.name),
                      suffix = ReportFieldBytes(o.suffix, sizeof o.suffix);
    return AbbreviateUnitName(gNameAbbreviator, width, {name.c_str(), " ", suffix.c_str()});
}

void DrawToePanel(int, int obType) {
    // An invalid type leaves the panel empty, without even the exit button.
    if (!IsObTypeId(obType)) return;
    const ObType_s& o = gObTypes[obType];
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdToeExit,
                      OnMapPanelClose, 685, 145, 0, 0, false);
    EngSetToolTip(kIdToeExit, u"Exit TOE Display.");
    EngSelectFont(2, true);
    // The row height is measured in font 2, so that font has to be selected first; the same height
    // then also spaces the headings drawn in font 1.
    const int lh = EngTextHeight(nullptr) + 1;
    const std::u16string full = ObTypeFullName(obType);
    EngSelectFont(1, true);
    EngAddFixedText(160, 44 + 6 * lh, u"TOE");
    EngAddFixedText(110, 38 + 8 * lh, u"%s", full);
    EngAddFixedText(450, 44 + 6 * lh, u"TOE(OB)");
    EngAddFixedText(400, 38 + 8 * lh, u"%s", full);
    EngSelectFont(2, true);
    const int titles = 150 + 3 * lh;
    EngAddFixedText(110, titles, u"NUM");
    EngAddFixedText(160, titles, u"WEAPON TYPE");
    EngAddFixedText(400, titles, u"NUM");
    EngAddFixedText(450, titles, u"WEAPON");
    EngAddFixedText(660, titles, u"POOL");

    const int top = 150 + 5 * lh;
    int y = top;
    for (const ToeCodeRow_s& r : ListToeCodeRows(0, obType)) {
        if (r.toe <= 0) continue;
        EngAddText(110, y, u"%d", r.toe);
        EngAddText(160, y, u"%s", EngWiden(ReportFieldBytes(ElemTypeName(r.code), 30)));
        y += lh;
    }
    y = top;
    // This list runs by ascending code and then by slot, while the left one follows the combat
    // class order and merges slots, so the two do not line up row by row.
    for (int code = 0; code < kElemTypeNameCount; ++code)
        for (int i = 0; i < kObTypeSlots; ++i) {
            // CodeOf gives -1 for an id outside the element table, which matches no code here, so
            // gGroundElems is read only with a valid id.
            if (o.sqd[i] <= 0 || CodeOf(o.sqd[i]) != code) continue;
            const GroundElem_s& e = gGroundElems[o.sqd[i]];
            EngAddText(400, y, u"%d", int(o.sqdNum[i]));
            EngAddText(450, y, u"%s",
                       EngWiden(ReportFieldBytes(e.name, std::min<size_t>(30, sizeof e.name))));
            EngAddText(670, y, u"%s", FormatPoolCount(GetElementPoolTotal(o.sqd[i], e.nat)));
            y += lh;
        }
    // Three rows below the last row of the right list.
    const int menY = y - lh + 3 * lh;
    // One figure serves both columns, as they show the same formation type in two ways.
    const int men = GetObTypeMen(0, obType);
    EngAddText(110, menY, u"men:  %d", men);
    EngAddText(400, menY, u"men:  %d", men);
    EngSetListArea(kEngBarVertical, 110, 235, 705, gScreenHeight - 90, 0);
}

void InstallEquipmentPanels() {
    gMapPanelBuilders.element = DrawElementDetailPanel;
    gMapPanelBuilders.unitToe = DrawUnitToePanel;
    gMapPanelBuilders.toe = DrawToePanel;
}
