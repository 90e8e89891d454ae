/*
 * Builds the elements of two map-screen panels about HQ commanders and handles the clicks on them.
 * The builders and the click handlers share no local state: they meet in the globals
 * gUiSelectedLeader, gUiSelectedUnit and gUiLeaderPickOpen. A click on the dismissal line checks
 * the admin points and opens the pick. A click on a pick row then hands the leader and the HQ to
 * ChangeHqCommander. The handlers change the globals first and ask for a map rebuild last, so the
 * builders draw from the new values.
 */
#include "panels/hq/leader_panel.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/element_list.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/input.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/text/text_conv.h"
#include "engine/media/window_device.h"
#include "engine/gui/windows.h"
#include "forces/leaders/leader_costs.h"
#include "forces/leaders/rank_titles.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_commands.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/map/paint/map_paint_state.h"
#include "shell/map/map_screen.h"
#include "shell/map/panel_flags.h"
#include "shell/names/name_abbreviator.h"
#include "state/settings/editor_flags.h"
#include "state/messages/game_logs.h"
#include "state/messages/popups.h"
#include "state/records/air_names.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/table_access.h"

namespace {

// A row's element id is the base plus the leader id, so leader 37 becomes 10037 and AssignLeader
// gets 37 back by subtraction. The exit and dismissal ids stay below the base and cannot collide
// with a row.
constexpr int kIdLeaderExit = 2, kIdDismiss = 11, kIdLeaderRowBase = 10000;
constexpr int kRowsPerGroup = 5;
constexpr int kLeaderUnitNameWidth = 24;

std::u16string FirstName(const Leader_s& l) {
    return EngWidenField(l.fname, sizeof l.fname);
}
std::u16string Surname(const Leader_s& l) {
    return EngWidenField(l.name, sizeof l.name);
}

// The id is checked before gUnits is indexed, and a bad one gives an empty text. Unit 0 is not
// singled out here; both callers exclude it first.
std::u16string UnitAndType(int unit) {
    if (!IsUnitId(unit)) return {};
    return EngWidenField(gUnits[unit].name, sizeof gUnits[0].name) + u" " +
           EngWidenField(ObTypeAt(gUnits[unit].type).suffix, sizeof ObTypeAt(0).suffix);
}

// The exit picture depends on the player's side, one fixed step in the image numbers per side. The
// tip is passed as an argument to "%s", so a percent sign in it would not be read as a format.
void LeaderExitButton(int x, EngElementClickFn fn, const char16_t* tip) {
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * gGameState.playerSide, kIdLeaderExit,
                      fn, x, 145, 0, 0, false);
    EngSetToolTip(kIdLeaderExit, u"%s", tip);
}

// The last argument is itself a format string and must hold exactly two integer fields, for won
// and then lost.
void RatingsColumns(const Leader_s& l, int y, int x1, int x2, int x3, const char16_t* record) {
    EngAddText(x1, y, u"%d-%d-%d-%d", int(l.pol), int(l.morale), int(l.initiative), int(l.admin));
    EngAddText(x2, y, u"%d-%d-%d-%d", int(l.armor), int(l.land), int(l.air), int(l.naval));
    EngAddText(x3, y, record, int(l.won), int(l.lost));
}

} // namespace

const char16_t* LeaderRestrictionText(int special) {
    static constexpr const char16_t* kTexts[] = {u"Ground Only", u"SS Only",       u"Air and Ground",
                                                 u"Air Only",    u"SS and Ground", u"Ground and SS"};
    // The range test guards the array index: 3 gives "Air Only", while -1 or 6 gives an empty text
    // and leaves just the label on the panel.
    return special >= 0 && special < 6 ? kTexts[special] : u"";
}

const char16_t* LeaderMaxCommandText(int maxCmd, bool soviet) {
    switch (maxCmd) {
    case 0:
        return u"Corps/Army HQs";
    case 1:
        // Only this level is worded by nation; the other levels read the same for both.
        return soviet ? u"Front" : u"Army Group";
    case 2:
        return u"High Command";
    default:
        return u"";
    }
}

void DrawLeaderPanel(int) {
    const int id = gUiSelectedLeader;
    // Leader 0 is refused along with invalid ids, and this happens before any element is added, so
    // the panel then has no exit button either.
    if (!IsLeaderId(id) || id == 0) return;
    const Leader_s& l = gLeaders[id];
    EngSelectFont(2, true);
    // The step is taken once while font 2 is selected and then spaces all rows, also those written
    // in font 1.
    const int lh = PanelLineStep();
    LeaderExitButton(400, OnMapPanelClose, u"Exit Leader Display.");
    const int photo = LoadLeaderPhoto(id);
    // A leader without a usable photo still gets the rest of the panel. The rectangle uses the
    // image's own width and height, so the photo is placed at its natural size.
    if (photo > 0 && gImage != nullptr) {
        const EngImage_s& im = gImage[photo];
        const int y = 40 + 15 * lh;
        EngAddImageElement(photo, 267, y, 267 + im.width, y + im.height);
    }
    // Rows are numbered from y 40, and the numbers skipped below are the blank lines between
    // groups. With a step of 14, row(8) lies at 152.
    auto row = [&](int n) { return 40 + n * lh; };
    EngSelectFont(1, true);
    EngAddFixedText(110, row(8), u"%s", LeaderTitleText(id));
    EngAddFixedText(110, row(9), u"%s", FirstName(l));
    EngAddFixedText(110, row(10), u"%s", Surname(l));
    EngSelectFont(2, true);
    if (l.unit > 0 && IsUnitId(l.unit)) EngAddFixedText(110, row(12), u"%s", UnitAndType(l.unit));
    EngAddFixedText(110, row(15), u"Political:   %d", int(l.pol));
    EngAddFixedText(110, row(16), u"Morale:     %d", int(l.morale));
    EngAddFixedText(110, row(17), u"Initiative:   %d", int(l.initiative));
    EngAddFixedText(110, row(18), u"Admin:     %d", int(l.admin));
    EngAddFixedText(110, row(20), u"Mech:     %d", int(l.armor));
    EngAddFixedText(110, row(21), u"Infantry:  %d", int(l.land));
    EngAddFixedText(110, row(22), u"Air:        %d", int(l.air));
    EngAddFixedText(110, row(23), u"Naval:    %d", int(l.naval));
    if (gDebugMode) {
        EngAddFixedText(110, row(25), u"Victories:   %d (%d)", int(l.won), int(l.aWon));
        EngAddFixedText(110, row(26), u"Defeats:     %d (%d)", int(l.lost), int(l.aLost));
    } else {
        EngAddFixedText(110, row(25), u"Victories:   %d", int(l.won));
        EngAddFixedText(110, row(26), u"Defeats:     %d", int(l.lost));
    }
    EngAddFixedText(110, row(29), u"Restrictions:       %s", LeaderRestrictionText(l.special));
    EngAddFixedText(110, row(30), u"Max Command:   %s",
                    LeaderMaxCommandText(l.maxCmd, l.nat == kNationSoviet));
    // A commander (or the shown HQ's commander whose back reference is not
    // set yet) may be dismissed.
    const int cost = GetLeaderChangeCost(id, gUiSelectedUnit);
    // A cost below 1 leaves out the dismissal line altogether, so the pick cannot be opened from
    // here for such a leader.
    if (cost < 1) return;
    // The line is a link only outside the editor, with enough admin points and no dismissal delay
    // left. Otherwise the same text appears without a click handler, so with a cost of 12 and 10
    // points the player still sees the price.
    if (!gEditorMode && cost <= PlayerSlotAdminPoints() && l.dismissDelay == 0) {
        EngAddFixedTextButton(kIdDismiss, OpenLeaderPick, 110, row(32), u"Dismissal Cost:  %d", cost);
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(kIdDismiss, u"Select a replacement for this leader.");
    } else {
        EngAddFixedText(110, row(32), u"Dismissal Cost:  %d", cost);
    }
}

void OpenLeaderPick(int) {
    // The cost is worked out anew at the click from the current selection, not carried over from
    // the drawn line. With too few points the function returns before the pick flag is touched.
    const int cost = GetLeaderChangeCost(gUiSelectedLeader, gUiSelectedUnit);
    if (PlayerSlotAdminPoints() < cost) {
        ShowMessageAndWait(u"must have %d admin points to remove this leader", cost);
        return;
    }
    gUiLeaderPickOpen = 1;
    PumpAndRebuildMapWithoutHover();
}

void DrawLeaderPickPanel(int) {
    LeaderExitButton(735, AbortLeaderPick, u"Abort Leader Selection.");
    gUiReturnScreen = kScreenMap;
    EngSelectFont(2, true);
    const int lh = PanelLineStep();
    const int shown = gUiSelectedLeader;
    // If the shown leader commands another unit, the selection moves to that unit, because the
    // candidate list and later AssignLeader both work on gUiSelectedUnit. A leader without a unit
    // leaves the selection as it is.
    if (IsLeaderId(shown) && shown > 0 && gLeaders[shown].unit > 0 && gLeaders[shown].unit != gUiSelectedUnit)
        gUiSelectedUnit = gLeaders[shown].unit;
    const int hq = gUiSelectedUnit;
    if (!IsUnitId(hq) || hq == 0) return;
    // Leader 0 stands in when the HQ has no valid commander, which keeps the reference bound to a
    // real record. Its ratings are not shown, since the block below asks for a leader above 0.
    const Leader_s& current = gLeaders[IsLeaderId(gUnits[hq].leader) ? gUnits[hq].leader : 0];

    EngAddFixedText(110, 170, u"Pick New Leader for");
    EngSelectFont(1, true);
    EngAddFixedText(110, 170 + lh, u"%s", UnitAndType(hq));
    EngSelectFont(2, true);
    if (gUnits[hq].leader > 0) {
        EngAddFixedText(405, 170, u"%d-%d-%d-%d", int(current.pol), int(current.morale),
                        int(current.initiative), int(current.admin));
        EngAddFixedText(455, 170, u"%d-%d-%d-%d", int(current.armor), int(current.land), int(current.air),
                        int(current.naval));
        EngAddFixedText(505, 170, u"%d-%d", int(current.won), int(current.lost));
    }
    EngAddFixedText(413, 200, u"staff");
    EngAddFixedText(453, 200, u"combat");
    EngAddFixedText(110, 215, u"LEADER");
    EngAddFixedText(305, 215, u"ADMIN COST");
    EngAddFixedText(403, 215, u"P-M-I-A");
    EngAddFixedText(453, 215, u"M-I-A-N");
    EngAddFixedText(513, 215, u"V - D");
    EngAddFixedText(595, 215, u"UNIT");

    const int currentId = gUnits[hq].leader;
    // Removing the present commander costs the same whichever candidate is chosen, so it is
    // computed once and shown as the second number in each row. A vacant HQ gives 0.
    const int change = currentId > 0 ? GetLeaderChangeCost(currentId, hq) : 0;
    const int top = 215 + 2 * lh;
    int y = top, listed = 0;
    for (int id : ListLeaderPickCandidates(hq, gGameState.playerSide, hq)) {
        const Leader_s& l = gLeaders[id];
        const int title = GetLeaderRankTitle(id, 0, -1);
        // The precisions keep a long name out of the cost column: the rank is cut or padded to 4
        // characters, the surname cut at 20 and the first name at 10.
        EngAddScrollingTextButton(kIdLeaderRowBase + id, AssignLeader, 110, y, u"%-4.4s %.20s, %.10s",
                                  EngWiden(ShortRankTitle(title)), Surname(l), FirstName(l));
        EngSetListTextColour(kPanelLinkColour);
        EngSetToolTip(
            kIdLeaderRowBase + id,
            u"Select this leader~ ~%s~%s %s~ ~Political:  %d~Morale:   %d~Initiative:   %d~Admin:    "
            u"%d~ ~Mech:   %d~Infantry: %d~Air:    %d~Naval:  %d~ ~Victories:  %d~Defeats:  %d",
            EngWiden(RankTitle(title)), FirstName(l), Surname(l), int(l.pol), int(l.morale),
            int(l.initiative), int(l.admin), int(l.armor), int(l.land), int(l.air), int(l.naval), int(l.won),
            int(l.lost));
        const int penalty = LeaderAssignmentPenalty(id, hq);
        // A penalty is added to the political cost and marked with P. With political cost 5,
        // penalty 3 and change 10 the row reads "8P + 10"; without the penalty it reads "5 + 10".
        if (penalty > 0)
            EngAddText(330, y, u"%dP + %d", penalty + LeaderPoliticalCost(id), change);
        else
            EngAddText(330, y, u"%d + %d", LeaderPoliticalCost(id), change);
        RatingsColumns(l, y, 405, 455, 515, u"%d - %d");
        // The unit column is filled just for candidates who already command an HQ other than an
        // air base.
        if (l.unit > 0 && IsUnitId(l.unit) && gUnits[l.unit].hq > 0 && gUnits[l.unit].hq != kHqAirBase) {
            // strnlen stops at the array's size, as a name that fills the field may have no
            // closing zero. The two strings must be locals because their c_str() pointers are used
            // in the call below.
            const std::string name(gUnits[l.unit].name, strnlen(gUnits[l.unit].name, sizeof gUnits[0].name));
            const std::string suffix(
                ObTypeAt(gUnits[l.unit].type).suffix,
                strnlen(ObTypeAt(gUnits[l.unit].type).suffix, sizeof ObTypeAt(0).suffix));
            EngAddText(598, y, u"%s",
                       AbbreviateUnitName(gNameAbbreviator, kLeaderUnitNameWidth,
                                          {name.c_str(), " ", suffix.c_str()}));
        }
        y += lh;
        // A blank line follows each group of five: after the 5th and 10th rows y advances by two
        // steps instead of one.
        if (++listed % kRowsPerGroup == 0) y += lh;
    }
    EngSetListArea(kEngBarVertical, 110, top, 760, gScreenHeight - 20, 0);
}

void AssignLeader(int id) {
    const int leader = id - kIdLeaderRowBase;
    const int hq = gUiSelectedUnit;
    // The selection follows the new commander only if the change succeeded; the pick closes in
    // both cases.
    if (ChangeHqCommander(hq, leader, gGameState.playerSide, hq)) gUiSelectedLeader = leader;
    gUiLeaderPickOpen = 0;
    PumpAndRebuildMapWithoutHover();
}

// Nothing is charged or changed on an abort. The leader panel's flag is set again so that the
// rebuild has it open once the pick is gone.
void AbortLeaderPick(int) {
    gUiLeaderPickOpen = 0;
    gUiLeaderOpen = 1;
    PumpAndRebuildMapWithoutHover();
}

void InstallLeaderPanels() {
    gMapPanelBuilders.leader = DrawLeaderPanel;
    gMapPanelBuilders.leaderPick = DrawLeaderPickPanel;
}
