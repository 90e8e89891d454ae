#pragma once
// The campaign's figures of one side at one moment, for `orvane-tool play
// --stats` and its chart: what stands on the map, its supply, the stores,
// and what happened since that side's previous row (production, arrivals,
// battles, losses). Taking a row reads the game tables and changes nothing
// in them, so a run with figures plays the same turns as one without.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One column of the figures: its CSV name and the title of its chart panel.
struct CampaignFigure_s {
    const char* column;
    const char* title;
};
// The figures in column order.
std::span<const CampaignFigure_s> CampaignFigures();
// The chart title of a column, or the column's own name when it is none of ours.
std::string CampaignFigureTitle(const std::string& column);

struct CampaignStatsRow_s {
    int turn = 0, side = 0;
    int year = 0, month = 0, day = 0;
    std::vector<int64_t> values; // one per figure, in column order
};

// Takes the rows of a run. The first row taken is the baseline of the flow
// figures: production, arrivals and losses before it are not counted, and
// of the battles before it only those of the turn being played (fought in
// the orders phase the game was saved in) count, in the first row of each
// side. Each later row counts what happened since that side's previous
// row; the battles and arrivals are watched at every row of either side,
// so that a battle record cleared before its side's next row is still
// counted.
class CampaignStatsRecorder_c {
  public:
    CampaignStatsRecorder_c();
    // A row of side 1 or 2, named by `turn` (the game's turn, or the side's
    // last turn for the side that waits in a loaded game); a row of any
    // other side holds zeros.
    CampaignStatsRow_s Take(int side, int turn);

  private:
    struct BattleKey_s {
        int32_t x = 0, y = 0;
        int16_t attackerSide = 0, turn = 0, year = 0;
        uint8_t month = 0, day = 0;
        bool operator==(const BattleKey_s&) const = default;
    };
    struct Totals_s {
        int64_t built = 0, menLost = 0, gunsLost = 0, armourLost = 0, aircraftLost = 0;
    };
    struct Flow_s {
        int64_t arrivals = 0, battles = 0, battlesWon = 0, battleMenLost = 0;
    };
    // Looks at the battle records and the waiting units.
    void Watch();
    static Totals_s MeasureTotals(int side);

    bool started_ = false;
    std::vector<BattleKey_s> seenBattles_;
    std::vector<uint8_t> waiting_; // by unit id: not arrived yet at the last look
    Flow_s flow_[3];               // by side, since that side's last row
    Totals_s lastTotals_[3];       // by side, at that side's last row
};
