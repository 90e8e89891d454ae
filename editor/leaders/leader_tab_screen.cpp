/*
 * Draws the leader tab and handles its clicks, working on the leader numbered gEditLeader. The
 * build function first sets the font, the row height and a leader number in range, which the
 * drawing blocks after it rely on. Links carry an id, and the click handlers turn it back into a
 * field, a promotion row or a list row. They ask for a value and pass it to the setters of the
 * leader edits, while names are written here directly. A rebuild then shows the stored state,
 * whether the value was taken or refused.
 */
#include "editor/leaders/leader_tab_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/editor_frame.h"
#include "editor/editor_state.h"
#include "editor/leaders/leader_edits.h"
#include "editor/picks/pick_actions.h"
#include "editor/picks/pick_list_screen.h"
#include "engine/media/fonts.h"
#include "engine/media/image_table.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/text/text_conv.h"
#include "engine/text/translation.h"
#include "forces/leaders/rank_titles.h"
#include "shell/art/image_loaders.h"
#include "shell/main_loop.h"
#include "shell/prompts.h"
#include "state/settings/editor_flags.h"
#include "state/hooks/ui_hooks.h"
#include "state/queries/calendar.h"
#include "state/records/air_names.h"
#include "state/records/name_tables.h"
#include "state/game/renumber_refs.h"
#include "state/records/table_access.h"

namespace {

constexpr int kLeaderLabelX = 10, kLeaderValueX = 170, kLeaderCommandX = 651;
constexpr int kLeaderRowIdBase = 10000; // above the frame's tab and file bar ids
// Promotion ids lie above the list's row ids, so the list keeps its own range as long as
// kMaxLeaders is at most 10000.
constexpr int kPromoIdBase = 20000;     // + promotion row
constexpr int kPromotionRow = 33, kPhotoRow = 13;

// The values from 10 up must stay below kIdRatingFirst: OnLeaderClick takes the eight ids from 100
// to 107 as ratings before it looks at the others.
enum LeaderFieldId_e : int {
    kIdLastName = 10,
    kIdFirstName,
    kIdLeaderNation,
    kIdRank,
    kIdRestriction,
    kIdMaxCommand,
    kIdAvailable,
    kIdLast,
    kIdLeaderFind,
    kIdLeaderNext,
    kIdLeaderInsert,
    kIdLeaderDelete,
    kIdRatingFirst = 100, // + LeaderRating_e
};

// Height of one text row in pixels. The 16 holds until the first build, which measures the font
// and replaces it; Y and the record list multiply by it.
int gLeaderRow = 16;

void RebuildLeaderTab() {
    UiDisplay(UiDisplay_e::RebuildScreen, kEditorTabKeys[kTabLeaders]);
}

// A rank of 0 or less gives empty text, so an unused promotion row shows no title.
std::u16string RankText(int leader, int rank) {
    if (rank <= 0) return {};
    return EngWiden(RankTitle(GetLeaderRankTitle(leader, 0, rank)));
}

struct Rating_s {
    const char16_t* label;
    const char16_t* prompt;
};
// Indexed by LeaderRating_e, so the order here must follow the enum. A rating added there needs
// its label and prompt at the same place.
const Rating_s kRatings[kLeaderRatingCount] = {
    {u"Political:", u"Input Political Rating"},
    {u"Morale:", u"Input Morale"},
    {u"Initiative:", u"Input Initiative"},
    {u"Admin:", u"Input Admin Rating"},
    {u"Infantry:", u"Input Land Rating"},
    {u"Mech:", u"Input Mech Rating"},
    {u"Air:", u"Input Air Rating"},
    {u"Naval:", u"Input Naval Rating"},
};

// Edits a fixed-size name in place through a local copy. N is deduced from the record's array, so
// the field must be passed as an array and not as a pointer.
template <size_t N> void PromptLeaderName(char (&field)[N], int maxChars, const char16_t* prompt) {
    char buffer[N + 1] = {};
    // The precision stops the read after N characters, so a name that fills its field without a
    // terminator is still copied correctly; the extra byte of the buffer holds the terminator.
    std::snprintf(buffer, sizeof buffer, "%.*s", int(N), field);
    EngSuppressTranslation();
    const bool ok = PromptTranslatedString(buffer, maxChars, u"%s", prompt);
    // Translation is switched back on before the result is looked at, so a cancelled prompt can't
    // leave it off.
    EngResumeTranslation();
    // The name is written only after a confirmed prompt. At most N - 1 characters are kept, and
    // the rest is cut to leave room for the terminator.
    if (ok && !gInputCancelled) std::snprintf(field, N, "%s", buffer);
}

// Asks for the year and the month before storing either, so a cancelled second question leaves the
// old pair intact. The ranges are checked in SetLeaderAvailable, and the redraw is left to
// OnLeaderClick.
void OnAvailability(bool last) {
    int year = 0, month = 0;
    if (!AskEditorNumber(last ? u"Enter last year when leader was available (1941-1945)"
                              : u"Enter year when leader was available (1941-1945)",
                         &year) ||
        !AskEditorNumber(last ? u"Enter last month when leader was available (1-12)"
                              : u"Enter month when leader was available (1-12)",
                         &month))
        return;
    SetLeaderAvailable(gEditLeader, last, year, month);
}

// The questions stop at the first answer out of range; nothing is stored
// until all are in.
void OnPromotion(int id) {
    const int leader = gEditLeader, row = id - kPromoIdBase;
    // A locked row has no link on the screen; the test here also covers a row number outside the
    // table.
    if (!PromotionRowEditable(leader, row)) return;
    int year = 0, month = 0, day = 0, rank = 0;
    // Year and month are judged together once both are in, because the next prompt needs a valid
    // pair to work out the length of the month. A year of 1950 is therefore refused after the
    // month question.
    if (!AskEditorNumber(u"Enter the year when leader was promoted (1941-1945)", &year) ||
        !AskEditorNumber(u"Enter the month when leader was promoted (1-12)", &month) ||
        !PromotionMonthValid(year, month))
        return RebuildLeaderTab();
    // The upper limit in the prompt follows the month just entered: April gives 1-30.
    const std::u16string dayPrompt =
        EngFormat(u"Enter the day when leader was promoted (1-%d)", DaysInMonth(year, month));
    if (!AskEditorNumber(dayPrompt.c_str(), &day) || !PromotionDayValid(year, month, day))
        return RebuildLeaderTab();
    if (!AskEditorNumber(u"Enter the rank for promotion (0-4)", &rank)) return RebuildLeaderTab();
    // The rank's range is checked inside this call. An answer of 7 stores nothing, and the rebuild
    // shows the row unchanged.
    SetLeaderPromotion(leader, row, year, month, day, rank);
    RebuildLeaderTab();
}

void OnLeaderRecordRow(int id) {
    // Row id 10042 selects leader 42; the clamp keeps an id outside the list within the leader
    // table.
    gEditLeader = std::clamp(id - kLeaderRowIdBase, 0, kMaxLeaders - 1);
    RebuildLeaderTab();
}

void OnLeaderClick(int id) {
    const int leader = gEditLeader;
    int v = 0;
    // Ratings are handled ahead of the switch because their ids are computed: 103 less 100 is 3,
    // kRatingAdmin. The same number picks the prompt and the field to store.
    if (id >= kIdRatingFirst && id < kIdRatingFirst + int(kLeaderRatingCount)) {
        const auto rating = LeaderRating_e(id - kIdRatingFirst);
        if (AskEditorNumber(kRatings[rating].prompt, &v)) SetLeaderRating(leader, rating, v);
        RebuildLeaderTab();
        return;
    }
    switch (id) {
    case kIdLastName:
        if (IsLeaderId(leader)) PromptLeaderName(LeaderAt(leader).name, 35, u"Enter Leader Last Name");
        break;
    case kIdFirstName:
        if (IsLeaderId(leader)) PromptLeaderName(LeaderAt(leader).fname, 11, u"Enter Leader First Name");
        break;
    // The pick list takes over from here, so this case leaves without the rebuild at the end.
    case kIdLeaderNation:
        OpenPickList(kPickNation, 0);
        return;
    case kIdRank:
        if (AskEditorNumber(u"Enter the rank for promotion (0-4)", &v)) SetLeaderRankEntry(leader, v);
        break;
    case kIdRestriction:
        if (AskEditorNumber(
                u"HQ restriction: 0 - Ground Only, 1 - SS Only, 2 - Air and Ground, 3 - Air Only, 4 - SS and "
                u"Ground, 5 - Ground and SS",
                &v))
            SetLeaderRestriction(leader, v);
        break;
    case kIdMaxCommand:
        if (AskEditorNumber(u"Command Restriction: 0=Corp/Army  1=Army Group  2=High Command:", &v))
            SetLeaderMaxCommand(leader, v);
        break;
    case kIdAvailable:
    case kIdLast:
        OnAvailability(id == kIdLast);
        break;
    case kIdLeaderFind:
    case kIdLeaderNext:
        // NEXT skips the prompt and goes straight to the search, while FIND asks first and
        // searches only if the prompt is confirmed. Both start from the current leader, and a
        // negative result keeps that leader selected.
        if (id == kIdLeaderNext || PromptEditorSearch()) {
            const int hit = FindNextEditorRecord(leader, kMaxLeaders, EditorLeaderSearchText);
            if (hit >= 0) gEditLeader = hit;
        }
        break;
    case kIdLeaderInsert:
        EditorInsertRecord(kRenumberLeaders, leader);
        break;
    case kIdLeaderDelete:
        EditorDeleteRecord(kRenumberLeaders, leader);
        break;
    // An id that belongs to no field changes nothing and needs no redraw.
    default:
        return;
    }
    RebuildLeaderTab();
}

void LeaderButton(int id, int x, int y, const std::u16string& text) {
    AddEditorLink(id, OnLeaderClick, x, y, text);
}

// Turns a row number into a pixel position. With the row height at 16, row 20 lies at 320, so the
// layout stretches with the font.
int Y(int row) {
    return row * gLeaderRow;
}

void LeaderLeftColumn() {
    const int leader = gEditLeader;
    const Leader_s& l = LeaderAt(leader);
    EngAddFixedText(kLeaderLabelX, Y(4), u"Leader ID:");
    EngSelectFont(1, true);
    EngAddFixedText(kLeaderValueX, Y(4) - 4, u"%d", leader);
    EngSelectFont(9, true);
    LeaderButton(kIdLastName, kLeaderLabelX, Y(5), u"Last Name:");
    EngSelectFont(1, true);
    EngAddFixedText(kLeaderValueX, Y(5) - 2, u"%s", EditorField(l.name));
    EngSelectFont(9, true);
    LeaderButton(kIdFirstName, kLeaderLabelX, Y(6) + 4, u"First Name:");
    EngAddFixedText(kLeaderValueX, Y(6) + 4, u"%s", EditorField(l.fname));
    EngAddFixedText(kLeaderLabelX, Y(7) + 4, u"Nation:");
    LeaderButton(kIdLeaderNation, kLeaderValueX, Y(7) + 4, EngWiden(NationName(l.nat)));
    EngAddFixedText(kLeaderLabelX, Y(8) + 4, u"Rank:");
    LeaderButton(kIdRank, kLeaderValueX, Y(8) + 4,
                 EngFormat(u"%s (%d)", RankText(leader, l.rank), int(l.rank)));
    EngAddFixedText(kLeaderLabelX, Y(9) + 4, u"Unit %d:", int(l.unit));
    // Unit 0 means no command here: its number is still shown in the label, but no unit text is
    // added beside it.
    if (IsUnitId(l.unit) && l.unit > 0)
        EngAddFixedText(kLeaderValueX, Y(9) + 4, u"%s", EditorUnitText(l.unit));
    // The ratings fill rows 11 to 18, and each link id is the base plus the rating, which
    // OnLeaderClick reverses.
    for (int i = 0; i < kLeaderRatingCount; ++i) {
        const int y = Y(11 + i);
        EngAddFixedText(kLeaderLabelX, y, u"%s", kRatings[i].label);
        LeaderButton(kIdRatingFirst + i, kLeaderValueX, y,
                     EngFormat(u"%d", LeaderRating(leader, LeaderRating_e(i))));
    }
    EngAddFixedText(kLeaderLabelX, Y(20), u"Restriction:");
    LeaderButton(kIdRestriction, kLeaderValueX, Y(20), LeaderRestrictionText(l.special));
    EngAddFixedText(kLeaderLabelX, Y(21), u"Max Command:");
    LeaderButton(kIdMaxCommand, kLeaderValueX, Y(21), LeaderMaxCommandText(l.nat, l.maxCmd));
    const struct {
        const char16_t* label;
        int id, value;
    } dates[] = {{u"Available Year:", kIdAvailable, l.availYear},
                 {u"Available Month:", kIdAvailable, l.availMonth},
                 {u"Last Year:", kIdLast, l.lastYear},
                 {u"Last Month:", kIdLast, l.lastMonth}};
    for (int i = 0; i < 4; ++i) {
        EngAddFixedText(kLeaderLabelX, Y(23 + i), u"%s", dates[i].label);
        // The year and the month of a date ask both, so they share an id.
        LeaderButton(dates[i].id, kLeaderValueX, Y(23 + i), EngFormat(u"%d", dates[i].value));
    }
}

void Photo() {
    const int photo = LoadLeaderPhoto(gEditLeader);
    // Without a photo or a loaded image table the space stays empty; the test must come before the
    // table is indexed.
    if (photo <= 0 || gImage == nullptr) return;
    const EngImage_s& im = gImage[photo];
    // The far corner is the near one plus the image's own size, so the photo is drawn unscaled.
    EngAddImageElement(photo, 330, Y(kPhotoRow), 330 + im.width, Y(kPhotoRow) + im.height);
}

void PromotionTable() {
    const int leader = gEditLeader;
    const Leader_s& l = LeaderAt(leader);
    EngSelectFont(5, true);
    const int x[] = {10, 170, 270, 370, 470};
    const char16_t* const headers[] = {u"PROMOTION", u"YEAR", u"MONTH", u"DAY", u"RANK"};
    for (int i = 0; i < 5; ++i)
        EngAddFixedText(x[i], Y(kPromotionRow), u"%s", headers[i]);
    EngSelectFont(9, true);
    for (int r = 0; r < kLeaderPromotions; ++r) {
        const LeaderPromo_s& p = l.promo[r];
        const int y = Y(kPromotionRow + 1 + r);
        // Rows open one after another. With no promotion entered, row 0 is a link and the other
        // three are plain text; giving row 0 a year turns row 1 into a link at the next rebuild.
        if (PromotionRowEditable(leader, r))
            AddEditorLink(kPromoIdBase + r, OnPromotion, x[0], y, EngFormat(u"# %d", r + 1));
        else
            EngAddFixedText(x[0], y, u"# %d", r + 1);
        EngAddFixedText(x[1], y, u"%d", int(p.year));
        EngAddFixedText(x[2], y, u"%d", int(p.month));
        EngAddFixedText(x[3], y, u"%d", int(p.day));
        EngAddFixedText(x[4], y, u"%s", RankText(leader, p.rank));
    }
}

void LeaderCommands() {
    const int y = 60;
    AddEditorFindLink(kIdLeaderFind, OnLeaderClick, kLeaderCommandX, y, 4);
    LeaderButton(kIdLeaderNext, kLeaderCommandX, y + gLeaderRow, u"NEXT");
    LeaderButton(kIdLeaderInsert, kLeaderCommandX, y + 2 * gLeaderRow, u"INSERT");
    LeaderButton(kIdLeaderDelete, kLeaderCommandX, y + 3 * gLeaderRow, u"DELETE");
}

void LeaderRecordList() {
    EngSelectFont(5, true);
    EngAddFixedText(kLeaderCommandX, 180, u"PICK LEADER");
    EngSelectFont(9, true);
    for (int i = 0; i < kMaxLeaders; ++i) {
        const int y = 200 + i * gLeaderRow;
        // The number and the name are two buttons with one id, so a click on either selects the
        // same leader.
        EngAddScrollingTextButton(kLeaderRowIdBase + i, OnLeaderRecordRow, kLeaderCommandX, y, u"%4.4d)", i);
        if (i == gEditLeader) EngSetListTextColour(kEditorCurrentRowColour);
        EngAddScrollingTextButton(kLeaderRowIdBase + i, OnLeaderRecordRow, kLeaderCommandX + 50, y,
                                  u"---- %s, %s", EditorField(gLeaders[i].name),
                                  EditorField(gLeaders[i].fname));
        // The colour call is repeated after the second button, so that both halves of the current
        // row are marked.
        if (i == gEditLeader) EngSetListTextColour(kEditorCurrentRowColour);
    }
    // The list opens five rows above the current leader to keep some context in view: leader 42
    // puts row 37 at the top. For leaders 0 to 4 the maximum stops it at row 0.
    EngSetListArea(kEngBarVertical, 645, 200, 1010, gUiLayoutHeight - 35,
                   kLeaderRowIdBase + std::max(gEditLeader - 5, 0));
    gEditorJumpList = 0;
}

} // namespace

void BuildEditorLeaderScreen(int window) {
    BeginEditorTab(window, kTabLeaders);
    EngSelectFont(9, true);
    // Font 9 has to be selected before this measurement, since the row height is meant for that
    // font. The extra pixel separates the lines.
    gLeaderRow = EngTextHeight(nullptr, -1) + 1;
    // The number may come from elsewhere in the editor, so it is brought into range before the
    // blocks below index the tables with it.
    gEditLeader = std::clamp<int32_t>(gEditLeader, 0, kMaxLeaders - 1);
    Photo();
    LeaderLeftColumn();
    PromotionTable();
    LeaderCommands();
    LeaderRecordList();
    DrawEditorFileBar();
}
