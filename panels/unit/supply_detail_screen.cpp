/*
 * Lays out the supply report of the selected unit as a column of labels with two columns of
 * values. The upper half is worked out from the live unit record, the supply grids and the leader
 * checks; the lower half prints what the logistics phase stored in the unit's UnitAux_s record,
 * one column for each of its two phases. Headquarters and receiving units get different lower
 * halves, built from the same cell helper. The build step adds all texts, the paint step draws the
 * frames behind them, and the exit handler goes back to the screen named in gUiReturnScreen.
 */
#include "panels/unit/supply_detail_screen.h"

#include <cstring>
#include <string>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/gui/screen_keys.h"
#include "engine/gui/screens.h"
#include "engine/media/shapes.h"
#include "engine/text/text_conv.h"
#include "engine/gui/windows.h"
#include "forces/leaders/leader_checks.h"
#include "panels/panel_common.h"
#include "panels/unit/unit_commands.h"
#include "panels/unit/unit_detail_panel.h"
#include "shell/main_loop.h"
#include "shell/map/panel_flags.h"
#include "shell/screen_registry.h"
#include "state/hooks/start_hooks.h"
#include "state/messages/game_logs.h"
#include "state/queries/hex_access.h"
#include "state/queries/hex_queries.h"
#include "state/queries/shared_grids.h"
#include "state/records/game_codes.h"
#include "state/records/game_tables.h"
#include "state/records/int_math.h"
#include "state/records/table_access.h"
#include "turn/supply/hq_resupply.h"

namespace {

// The screen's place in the layout and its size.
constexpr int kSupplyLeft = 256, kSupplyTop = 34, kSupplyWidth = 512, kSupplyHeight = 700;
constexpr int kIdSupplyExit = 1;
constexpr int kBeachhead = 10000;
// Limits handed to the trace from the unit to its HQ; a cost above the MP limit is shown as "20+".
constexpr int kHqPathHexes = 5, kHqPathMp = 20;
constexpr int kColLabel = 20, kCol1 = 180, kCol2 = 330;
constexpr int kSupply = 0, kFuel = 1;
constexpr int kObTypeClassPartisanFree = 16; // formation type class without ground leadership checks

// Takes coordinates relative to the panel's corner, so the rows can be laid out from 0.
// DrawSupplySource does not, and its callers add the corner themselves.
template <class... A> void Text(int x, int y, const char16_t* format, const A&... args) {
    EngAddFixedText(kSupplyLeft + x, kSupplyTop + y, format, args...);
}

// A bad index gives "?" and no table read. The sizeof expression is not evaluated, so it only
// supplies the width of the name field.
std::u16string SupplyCityName(int city) {
    if (city < 0 || city >= kMaxCities) return u"?";
    return EngWidenField(CityAt(city).name, sizeof CityAt(0).name);
}

int Pct(int64_t part, int64_t whole) {
    return ClampedPercent(part, whole, 9999, 0);
}

// The phase columns of a report row; a failed condition shows "-".
template <class Fn> void PhaseCells(int y, Fn cell) {
    // The cell callback draws its own text and returns true. It must draw nothing when it returns
    // false, or the dash would be printed over it.
    for (int p = 0; p < 2; ++p) {
        const int x = p == 0 ? kCol1 : kCol2;
        if (!cell(p, x)) Text(x, y, u"-");
    }
}

// Works from the unit as it is now, so these figures can differ from the stored report below them.
void CurrentStatus(int unit) {
    const Unit_s& u = gUnits[unit];
    EngSelectFont(1, true);
    Text(20, 80, u"Current Status");
    EngSelectFont(2, true);
    Text(180, 110, u"In Unit");
    Text(330, 110, u"Required");
    if (u.buildUp > 0) Text(255, 85, u"HQ BuildUp Used (%d%%)", int(u.buildUp));
    Text(kColLabel, 130, u"Supplies:");
    // Tons are rounded up but the percent is taken from the pounds. With 3000 held of 4000 needed
    // this row shows 2 (75%) and a requirement of 2, so the percent cannot be recomputed from the
    // tons on screen.
    Text(180, 130, u"%d (%d%%)", TonsUp(u.sup), Pct(u.sup, u.sNeed));
    if (gDebugMode)
        Text(330, 130, u"%d (%d for horses)", TonsUp(u.sNeed), TonsUp(u.supHorse));
    else
        Text(330, 130, u"%d", TonsUp(u.sNeed));
    Text(kColLabel, 145, u"Fuel:");
    Text(180, 145, u"%d (%d%%)", TonsUp(u.fuel), Pct(u.fuel, u.fNeed));
    Text(330, 145, u"%d", TonsUp(u.fNeed));
    Text(kColLabel, 160, u"Ammo:");
    Text(180, 160, u"%d (%d%%)", TonsUp(u.ammo), Pct(u.ammo, u.aNeed));
    Text(330, 160, u"%d", TonsUp(u.aNeed));
    Text(kColLabel, 175, u"Vehicles:");
    // Vehicles are plain counts, so they skip the conversion to tons.
    Text(180, 175, u"%d (%d%%)", int(u.truck), Pct(u.truck, u.vNeed));
    if (gDebugMode)
        Text(330, 175, u"%d (%d supply trucks)", int(u.vNeed), int(u.supCar));
    else
        Text(330, 175, u"%d", int(u.vNeed));

    // These HQ levels are the distributors. They get no rows for the way to a higher HQ, and the
    // build function picks the report layout by the same range.
    const bool hq14 = u.hq >= kHqHighCommand && u.hq <= kHqCorps;
    // Both grids are looked up by hex, so a support unit that stands on no hex gets no distance
    // rows at all.
    if (u.x > 0) {
        Text(kColLabel, 200, u"Range to Rail:");
        // Grid values hold thousandths, and the division drops the rest: 4999 is shown as 4.
        Text(180, 200, u"%d", RailGridAt(u.x, u.y) / 1000);
        Text(kColLabel, 215, u"MP to Rail:");
        Text(180, 215, u"%d", SupplyGridAt(u.x, u.y) / 1000);
        if (!hq14) {
            Text(kColLabel, 230, u"Range to HQ:");
            Text(kColLabel, 245, u"MP to HQ:");
            // Without an HQ unit there is no path to trace.
            if (u.hhq >= 1 && u.hhq < kUnitRefLocation && gUnits[u.hhq].type > 0) {
                int d = 0, m = 0;
                // The trace returns the range in d and the movement cost in m, limited to 5 hexes
                // and 20 MP.
                TraceSupplyPath(unit, GetUnitHexX(u.hhq), GetUnitHexY(u.hhq), &d, &m, kHqPathHexes, kHqPathMp,
                                1, true);
                Text(180, 230, u"%d", d);
                if (m > kHqPathMp)
                    Text(180, 245, u"%d+", kHqPathMp);
                else
                    Text(180, 245, u"%d", m);
            } else {
                Text(180, 230, u"-");
                Text(180, 245, u"-");
            }
        }
    }
    // The checks return a fraction, so 0.625 is printed as 62.5%.
    auto chance = [&](int y, const char16_t* label, double c) {
        Text(330, y, u"%s", label);
        Text(400, y, u"%.1f%%", 100.0 * c);
    };
    chance(200, u"Morale:", GetLeaderMoraleCheckChance(unit));
    chance(215, u"Initiative:", GetLeaderInitiativeCheckChance(unit));
    chance(230, u"Admin:", GetLeaderAdminCheckChance(unit));
    // Only the ratings that apply are listed. An air base adds the air check and a non-HQ combat
    // unit the mech and infantry checks; partisans and formation type class 16 are left out of the
    // latter, and other HQs stop at the three rows above.
    if (u.hq == kHqAirBase) {
        chance(245, u"Air:", GetLeaderAirCheckChance(unit));
    } else if (u.hq == kHqNone && ObTypeAt(u.type).type != kObTypeClassPartisanFree &&
               !IsPartisanUnit(unit)) {
        chance(245, u"Mech:", GetLeaderMechCheckChance(unit));
        chance(260, u"Infantry:", GetLeaderInfantryCheckChance(unit));
    }
}

// The stock percent of a source location (a beachhead by its own location).
int StockPct(int location, int kind) {
    // A beachhead number carries its location on top of 10000, so 10012 reads the stock of
    // location 12. The percent is the location's present stock, not a figure kept with the report.
    if (location >= kBeachhead) location -= kBeachhead;
    if (location < 0 || location >= kMaxCities) return 0;
    const City_s& c = CityAt(location);
    return kind == kSupply ? c.supplyPct : c.fuelPct;
}

// Rows of the first phase's column only.
void PhaseOneOnlyRows(const UnitAux_s& a) {
    Text(kColLabel, 620, u"Vehicles Received:");
    if (a.vehiclesGot != 0)
        Text(kCol1, 620, u"%d", int(a.vehiclesGot));
    else
        Text(kCol1, 620, u"-");
    Text(kColLabel, 635, u"Supplies Consumed:");
    // The percent was stored with the amount and is not worked out again from the unit's present
    // need.
    if (a.consumed != 0)
        Text(kCol1, 635, u"%d (%d%%)", TonsUp(a.consumed), int(a.consumedPct));
    else
        Text(kCol1, 635, u"-");
}

// Prints the distributor's view: what came in, from where and over what path, and what the HQ's
// own store held.
void HqReport(const UnitAux_s& a) {
    const bool axis = gGameState.playerSide == kSideAxis;
    // The path, pool and rail rows make sense only for a phase in which supply or fuel arrived, so
    // they share this test.
    auto received = [&](int p) { return a.received[p][kSupply] + a.received[p][kFuel] > 0; };
    // These tables let one loop serve both kinds. They are indexed by kind and then phase, while
    // received, source and hqStore in the record go by phase and then kind; mixing the two orders
    // still compiles.
    const int32_t* wanted[2] = {a.supplyWanted, a.fuelWanted};
    const int32_t* handed[2] = {a.hqSupplyPct, a.hqFuelPct};
    static constexpr const char16_t* kReceived[2] = {u"Supply Received:", u"Fuel Received:"};
    static constexpr const char16_t* kSource[2] = {u"Supply Source:", u"Fuel Source:"};
    static constexpr const char16_t* kStock[2] = {u"Supply Stock:", u"Fuel Stock:"};
    for (int k = 0; k < 2; ++k) {
        const int y = k == kSupply ? 350 : 410;
        Text(kColLabel, y, u"%s", kReceived[k]);
        // Returns true even when nothing arrived, so the wanted amount stays visible as "- (120)".
        // Amounts are printed as stored here, whereas the receiver's rows convert pounds to tons.
        PhaseCells(y, [&](int p, int x) {
            if (a.received[p][k] > 0)
                Text(x, y, u"%d (%d)", int(a.received[p][k]), int(wanted[k][p]));
            else
                Text(x, y, u"- (%d)", int(wanted[k][p]));
            return true;
        });
        Text(kColLabel, y + 15, u"%s", kSource[k]);
        PhaseCells(y + 15, [&](int p, int x) {
            // The unit argument is 0 because this layout names only locations as an HQ's source.
            DrawSupplySource(kSupplyLeft + x, kSupplyTop + y + 15, a.received[p][k] > 0 && a.source[p][k] > 0,
                             a.source[p][k], 0);
            return true;
        });
        Text(kColLabel, y + 30, u"%s", kStock[k]);
        PhaseCells(y + 30, [&](int p, int x) {
            // The stock needs both a delivery and a source, as a source number without a delivery
            // says nothing about this phase.
            if (a.received[p][k] <= 0 || a.source[p][k] <= 0) return false;
            Text(x, y + 30, u"%d%%", StockPct(a.source[p][k], k));
            return true;
        });
    }
    static constexpr const char16_t* kHqStock[2] = {u"HQ Supply:", u"HQ Fuel:"};
    for (int k = 0; k < 2; ++k) {
        const int y = k == kSupply ? 470 : 485;
        Text(kColLabel, y, u"%s", kHqStock[k]);
        PhaseCells(y, [&](int p, int x) {
            if (handed[k][p] <= 0) return false;
            Text(x, y, u"%d%% (%d)", int(a.hqStore[p][k]), int(handed[k][p]));
            return true;
        });
    }
    Text(kColLabel, 515, u"Cost of Path (MP):");
    PhaseCells(515, [&](int p, int x) {
        if (!received(p)) return false;
        Text(x, 515, u"%d%% (%d)", int(a.pathMpPct[p]), int(a.pathMp[p]));
        return true;
    });
    Text(kColLabel, 530, u"Cost of Path (Range):");
    PhaseCells(530, [&](int p, int x) {
        if (!received(p)) return false;
        Text(x, 530, u"%d%% (%d)", int(a.pathRangePct[p]), int(a.pathRange[p]));
        return true;
    });
    Text(kColLabel, 560, u"Vehicle Pool:");
    PhaseCells(560, [&](int p, int x) {
        if (!received(p)) return false;
        Text(x, 560, u"%d%%", int(a.poolPct[p]));
        return true;
    });
    // The row follows the side of the player, not a field of the unit.
    if (axis) {
        Text(kColLabel, 590, u"Axis Rail Supply:");
        PhaseCells(590, [&](int p, int x) {
            if (!received(p)) return false;
            Text(x, 590, u"%d%%", int(a.railPct[p]));
            return true;
        });
    }
    PhaseOneOnlyRows(a);
}

// Prints the receiver's view. A delivery may come from an HQ unit or straight from a location, so
// each row is gated by the kind of source it describes.
void ReceiverReport(const UnitAux_s& a) {
    const bool axis = gGameState.playerSide == kSideAxis;
    // Delivery and source are tested for the same kind, so a source left beside an empty delivery
    // does not count. Both this and fromLocation can hold in one phase, for example supply from
    // the HQ and fuel from a city.
    auto fromHq = [&](int p) {
        return (a.received[p][kSupply] > 0 && a.unitSource[p][kSupply] > 0) ||
               (a.received[p][kFuel] > 0 && a.unitSource[p][kFuel] > 0);
    };
    auto fromLocation = [&](int p) {
        return (a.received[p][kSupply] > 0 && a.source[p][kSupply] > 0) ||
               (a.received[p][kFuel] > 0 && a.source[p][kFuel] > 0);
    };
    // Only an exact zero becomes a dash; a negative amount is shown with its sign, so -2500 pounds
    // appear as -2.
    auto amountRow = [&](int y, const int32_t* pounds) {
        PhaseCells(y, [&](int p, int x) {
            if (pounds[p] == 0) return false;
            Text(x, y, u"%d", SignedTons(pounds[p]));
            return true;
        });
    };
    // Passes both possible sources and leaves it to DrawSupplySource to choose between them.
    auto sourceRow = [&](int y, int k) {
        PhaseCells(y, [&](int p, int x) {
            const bool valid = a.received[p][k] > 0 && (a.source[p][k] > 0 || a.unitSource[p][k] > 0);
            DrawSupplySource(kSupplyLeft + x, kSupplyTop + y, valid, a.source[p][k], a.unitSource[p][k]);
            return true;
        });
    };
    Text(kColLabel, 350, u"Supply Received (%d%%):", int(a.supplyGotPct));
    amountRow(350, a.supplyGot);
    Text(kColLabel, 365, u"Ammo Received (%d%%):", int(a.ammoGotPct));
    amountRow(365, a.ammoGot);
    // Ammo has no source of its own in this report and shares the one recorded for supply.
    Text(kColLabel, 380, u"Supply/Ammo Source:");
    sourceRow(380, kSupply);
    Text(kColLabel, 410, u"Fuel Received (%d%%):", int(a.fuelGotPct));
    amountRow(410, a.fuelGot);
    Text(kColLabel, 425, u"Fuel Source:");
    sourceRow(425, kFuel);
    Text(kColLabel, 455, u"MP to HQ:");
    PhaseCells(455, [&](int p, int x) {
        if (!fromHq(p)) return false;
        Text(x, 455, u"%d", int(a.mpToHq[p]));
        return true;
    });
    Text(kColLabel, 470, u"Range to HQ:");
    PhaseCells(470, [&](int p, int x) {
        if (!fromHq(p)) return false;
        Text(x, 470, u"%d", int(a.rangeToHq[p]));
        return true;
    });
    Text(kColLabel, 500, u"Cost of Path (MP):");
    PhaseCells(500, [&](int p, int x) {
        if (!fromLocation(p)) return false;
        Text(x, 500, u"%d%% (%d)", int(a.pathMpPct[p]), int(a.pathMp[p]));
        return true;
    });
    Text(kColLabel, 515, u"Cost of Path (Range):");
    PhaseCells(515, [&](int p, int x) {
        if (!fromLocation(p)) return false;
        Text(x, 515, u"%d%% (%d)", int(a.pathRangePct[p]), int(a.pathRange[p]));
        return true;
    });
    Text(kColLabel, 545, u"Vehicles in Unit:");
    // The record holds one percent for both phases, so it is repeated in each phase that brought
    // something.
    PhaseCells(545, [&](int p, int x) {
        if (a.received[p][kSupply] + a.received[p][kFuel] <= 0) return false;
        Text(x, 545, u"%d%%", int(a.vehiclesPct));
        return true;
    });
    Text(kColLabel, 560, u"Vehicle Pool:");
    PhaseCells(560, [&](int p, int x) {
        if (!fromLocation(p)) return false;
        Text(x, 560, u"%d%%", int(a.poolPct[p]));
        return true;
    });
    if (axis) {
        Text(kColLabel, 590, u"Axis Rail Supply:");
        PhaseCells(590, [&](int p, int x) {
            if (!fromLocation(p)) return false;
            Text(x, 590, u"%d%%", int(a.railPct[p]));
            return true;
        });
    } else {
        // Takes the same place as the Axis rail row, so only one of the two may be added.
        Text(kColLabel, 590, u"Soviet Ammo:");
        PhaseCells(590, [&](int p, int x) {
            if (a.ammoGot[p] == 0 || a.sovietAmmoPct[p] == 0) return false;
            Text(x, 590, u"%d%%", int(a.sovietAmmoPct[p]));
            return true;
        });
    }
    PhaseOneOnlyRows(a);
}

} // namespace

// Any part of a ton counts as a whole one: 1 and 2000 pounds give 1, 2001 gives 2. Zero and
// negative amounts give 0.
int TonsUp(int64_t pounds) {
    return pounds < 1 ? 0 : int(CeilDiv64(pounds, 2000));
}

// The sign is taken off before rounding, so -2500 gives -2; a ceiling on the negative value would
// give -1.
int SignedTons(int64_t pounds) {
    if (pounds == 0) return 0;
    return pounds > 0 ? int(CeilDiv64(pounds, 2000)) : -int(CeilDiv64(-pounds, 2000));
}

void DrawSupplySource(int x, int y, bool valid, int location, int unit) {
    if (!valid) {
        EngAddFixedText(x, y, u"-");
        return;
    }
    // This decoding must come first, because it replaces the location given. Unit 18204 becomes
    // location 10012, which the next test then prints as city 12 with "(BH)".
    if (unit >= kUnitRefLocation) {
        location = unit - kUnitRefLocation;
        unit = 0;
    }
    // Beachheads are tested before plain locations, since they are above 0 as well. Location 0
    // means none and lets the unit be named instead.
    if (location >= kBeachhead)
        EngAddFixedText(x, y, u"%s (BH)", SupplyCityName(location - kBeachhead));
    else if (location > 0)
        EngAddFixedText(x, y, u"%s", SupplyCityName(location));
    else if (unit > 0 && unit < kMaxUnits && gUnits[unit].type > 0)
        EngAddFixedText(x, y, u"%s", UnitLabel(unit, 24));
    else
        EngAddFixedText(x, y, u"?");
}

void BuildSupplyDetailScreen(int) {
    EngSelectFont(2, true);
    const int side = gGameState.playerSide;
    EngAddImageButton(kPanelExitImageBase + kPanelExitImageSideStep * side, kIdSupplyExit, OnSupplyDetailExit,
                      kSupplyLeft + 480, kSupplyTop + 3, 0, 0, false);
    // Key 27 is Escape. The call stands straight after the exit button is added and should stay
    // there, before any text joins the screen's list.
    if (gCurScreen != nullptr && gCurScreen->list != nullptr) gCurScreen->list->SetHotKey(27);
    gActiveScreenId = 'h';
    const int unit = gUiSelectedUnit;
    // The exit button is already in place, so the screen can still be closed when no valid unit is
    // selected.
    if (unit < 1 || unit >= kMaxUnits || gUnits[unit].type <= 0) return;
    const Unit_s& u = gUnits[unit];
    EngSelectFont(1, true);
    Text(20, 10, u"UNIT SUPPLY DETAIL");
    const std::u16string name = EngWidenField(u.name, sizeof u.name);
    const std::u16string suffix = EngWidenField(ObTypeAt(u.type).suffix, sizeof ObTypeAt(0).suffix);
    // The HQ test comes first, so an HQ that stands on no hex is not labelled as support.
    if (u.hq >= kHqHighCommand && u.hq <= kHqCorps)
        Text(60, 40, u"%s %s (HQ)", name, suffix);
    else if (u.x < 1)
        Text(60, 40, u"%s %s (support)", name, suffix);
    else
        Text(60, 40, u"%s %s", name, suffix);
    CurrentStatus(unit);

    const UnitAux_s& a = gUnitAux[unit];
    EngSelectFont(1, true);
    Text(20, 290, u"Turn %d Supply Details", int(gGameState.turn));
    EngSelectFont(2, true);
    if (a.hqBuildUpUsed > 0) Text(255, 295, u"HQ BuildUp Used (%d%%)", int(a.hqBuildUpUsed));
    if (a.merged > 0) {
        // Font 6 is for this one notice; font 2 must be selected again for the rows that follow.
        EngSelectFont(6, true);
        Text(20, 310, u"Unit was merged/divided");
        EngSelectFont(2, true);
    }
    Text(kCol1, 320, u"Phase 1");
    Text(kCol2, 320, u"Phase 2");
    if (u.hq >= kHqHighCommand && u.hq <= kHqCorps)
        HqReport(a);
    else
        ReceiverReport(a);
}

void PaintSupplyDetailScreen(int) {
    const int ox = gUiLayoutOffsetX + kSupplyLeft, oy = gUiLayoutOffsetY + kSupplyTop;
    // The three frames share the bottom edge at 689 and are drawn from the top one down, each
    // covering the lower part of the one before. What stays visible is a heading band from 11 to
    // 81, the status from 81 to 291 and the report below.
    for (int top : {11, 81, 291})
        DrawPopupFrame(EngRect_s{ox + 11, oy + top, ox + 501, oy + std::min(689, kSupplyHeight)}, false,
                       gGameState.playerSide);
    (void)kSupplyWidth;
}

void OnSupplyDetailExit(int) {
    EngGuiCloseScreen(&gGuiData, 'h');
    // The map and the command bar were closed when this screen was opened from the map, so both
    // are opened again, with the unit still selected.
    if (gUiReturnScreen == kScreenMap) {
        gUiInfoScreenUp = 0;
        EngGuiOpenScreen(&gGuiData, kScreenCommandBar, nullptr, 0, -1, -1, -1, -1);
        EngGuiOpenScreen(&gGuiData, kScreenMap, nullptr, 0, -1, -1, -1, -1);
    } else {
        // On the way back to another screen the selection is dropped. A return number outside 1 to
        // 127 opens nothing.
        gUiSelectedUnit = 0;
        if (gUiReturnScreen > 0 && gUiReturnScreen < 128) OpenScreenCentred(gUiReturnScreen);
    }
    gUiMapDirty = 1;
}

void InstallSupplyDetailScreen() {
    InstallScreenCallbacks('h', BuildSupplyDetailScreen, PaintSupplyDetailScreen);
}
