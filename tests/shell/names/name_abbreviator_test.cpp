// Unit names shortened to a column's width: the word table, phrases, the
// walk from the last word, the cache and the current language.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "engine/translation.h"
#include "engine/utf.h"
#include "shell/names/name_abbreviator.h"

namespace {

struct NameAbbreviation : ::testing::Test {
    NameAbbreviator_c a;
    void SetUp() override {
        gTranslation.Construct();
        a.FillAbbreviationTable();
    }
    void TearDown() override { gTranslation.Construct(); }
    std::string Name(int limit, std::initializer_list<const char*> parts) {
        return EngUtf16ToUtf8(AbbreviateUnitName(a, limit, parts));
    }
};

struct Case_s {
    int limit;
    std::initializer_list<const char*> parts;
    const char* expected;
};

TEST_F(NameAbbreviation, ShortensFromTheLastWordUntilTheNameFits) {
    const Case_s cases[] = {
        {19, {"1st", " ", "Panzer Division"}, "1st Panzer Division"},
        {999, {"1st", " ", "Panzer Division"}, "1st Panzer Division"},
        {17, {"1st", " ", "Panzer Division"}, "1st Panzer Div"},
        {12, {"1st", " ", "Panzer Division"}, "1st Pz Div"},
        // "Black Sea" is one phrase; "Fleet" goes first (13), then the phrase.
        {12, {"Black Sea Fleet"}, "Blk Sea Flt"},
        // Two blanks: the joined text is not in the table.
        {12, {"Black  Sea Fleet"}, "Black  Sea Flt"},
        // The phrase as a whole part; inside a longer part only "Group" is known.
        {4, {"Shock Air Group"}, "ShAG"},
        {10, {"1st Shock Air Group"}, "1st Shock Air Grp."},
        // Limit 1 shortens every known word; an abbreviation that is itself
        // a key ("Hun.") is not shortened again in the same call.
        {1, {"2nd", " ", "Hungarian Light Infantry Division"}, "2nd Hun. Lt Inf Div"},
        // A part without a blank is never cut, however long.
        {5, {"Panzerarmeeoberkommando"}, "Panzerarmeeoberkommando"},
        {5, {"Division"}, "Div"},
        // Unknown words stay; nothing is cut by length here.
        {3, {"Xyzzy Plugh"}, "Xyzzy Plugh"},
        {8, {"Leningrad PM Fortified Region"}, "Len. PM F.R."},
    };
    for (const Case_s& c : cases) {
        NameAbbreviator_c fresh;
        fresh.FillAbbreviationTable();
        EXPECT_EQ(EngUtf16ToUtf8(AbbreviateUnitName(fresh, c.limit, c.parts)), c.expected)
            << "limit " << c.limit << " name " << *c.parts.begin();
    }
}

TEST_F(NameAbbreviation, ANullPartEndsTheList) {
    EXPECT_EQ(Name(999, {"1st", " ", nullptr, "Panzer Division"}), "1st ");
}

TEST_F(NameAbbreviation, TheCachedResultStandsUntilTheCacheIsEmptied) {
    const std::u16string& first = AbbreviateUnitName(a, 12, {"1st", " ", "Panzer Division"});
    EXPECT_EQ(EngUtf16ToUtf8(first), "1st Pz Div");
    // A later table change or language change does not reach a cached name.
    a.AddAbbreviation("Division", "D");
    gTranslation.Row(u"Pz").texts[2] = u"Blinde";
    gTranslation.SetLanguage(2);
    gTranslation.SetInForce(true);
    const std::u16string& again = AbbreviateUnitName(a, 12, {"1st", " ", "Panzer Division"});
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(EngUtf16ToUtf8(again), "1st Pz Div");
    a.EmptyNameCache();
    EXPECT_EQ(Name(12, {"1st", " ", "Panzer Division"}), "1st Panzer D");
    EXPECT_EQ(Name(11, {"1st", " ", "Panzer Division"}), "1st Blinde D");
}

TEST_F(NameAbbreviation, WidthsAndResultsFollowTheCurrentLanguage) {
    gTranslation.Row(u"Division").texts[2] = u"Divisione";
    gTranslation.Row(u"Div").texts[2] = u"Dv";
    gTranslation.Row(u"Panzer").texts[2] = u"Corazzata";
    gTranslation.SetLanguage(2);
    // Measured in the language, though not in force: "1st Corazzata
    // Divisione" is 23 wide; the last word's short form brings it to 16.
    EXPECT_EQ(Name(16, {"1st", " ", "Panzer Division"}), "1st Panzer Dv");
    gTranslation.SetInForce(true);
    EXPECT_EQ(Name(17, {"1st", " ", "Panzer Division"}), "1st Corazzata Dv");
    EXPECT_EQ(Name(999, {"1st", " ", "Panzer Division"}), "1st Corazzata Divisione");
}

TEST_F(NameAbbreviation, TheTableKnowsTheNamedEntriesAndReplacesOnAdd) {
    EXPECT_EQ(a.AbbreviateWord("Guards"), "Gds");
    EXPECT_EQ(a.AbbreviateWord("Jagdfliegerfuhrer"), "JGF");
    EXPECT_EQ(a.AbbreviateWord("guards"), "guards"); // matched exactly
    const size_t size = a.TableSize();
    a.AddAbbreviation("Guards", "G.");
    EXPECT_EQ(a.AbbreviateWord("Guards"), "G.");
    EXPECT_EQ(a.TableSize(), size);
    a.DestroyNameAbbreviator();
    EXPECT_EQ(a.TableSize(), 0u);
    EXPECT_EQ(a.AbbreviateWord("Guards"), "Guards");
}

TEST_F(NameAbbreviation, EveryWordAndPhraseOfTheTableHasItsShortForm) {
    struct Pair_s {
        const char* word;
        const char* abbreviation;
    };
    const Pair_s table[] = {
        {"Northwestern", "NW"},
        {"Shock Air Group", "ShAG"},
        {"Aviation Unit", "AU"},
        {"Expeditionary", "Exped."},
        {"Southeastern", "SE"},
        {"Southeast", "SE"},
        {"Southwestern", "SW"},
        {"Black Sea", "Blk Sea"},
        {"Long-Range", "LR"},
        {"Group", "Grp."},
        {"Independent", "Ind"},
        {"Hungarian", "Hun."},
        {"Autotransportabile", "Autotrans."},
        {"Command", "Cmd"},
        {"Carpathian", "Carpat."},
        {"Battalion", "Bn"},
        {"Aviation", "Av."},
        {"Division", "Div"},
        {"Regiment", "Rgt"},
        {"Construction", "Const."},
        {"Motorized", "Mot."},
        {"Detachment", "Det."},
        {"Heavy", "Hvy"},
        {"Medium", "Mdm"},
        {"Light", "Lt"},
        {"Artillery", "Art"},
        {"Engineer", "Eng"},
        {"Howitzer", "Hwz"},
        {"Cavalry", "Cav"},
        {"Brigade", "Bde"},
        {"Infantry", "Inf"},
        {"Security", "Sec"},
        {"Armored", "Arm."},
        {"Mortar", "Mrt"},
        {"Battery", "Bt"},
        {"Mountain", "Mnt"},
        {"Pioneer", "Pnr"},
        {"Panzerjager", "Pzjgr"},
        {"Reserve", "Res."},
        {"Mixed", "Mix"},
        {"Panzer", "Pz"},
        {"Nebelwerfer", "Nbl.W."},
        {"Jagdpanzer", "Jgd.Pz."},
        {"Mechanized", "Mech"},
        {"Military District", "M.D."},
        {"Fortified Region", "F.R."},
        {"Border", "Brdr"},
        {"Motorcycle", "Mtcl"},
        {"Bomber", "Bmbr"},
        {"Fighter", "Ftr"},
        {"Recon", "Rec"},
        {"Grossdeutschland", "G.D."},
        {"Principe", "Prin."},
        {"Settore", "Set."},
        {"Librazhd", "Lib."},
        {"Spedizione", "Sped."},
        {"Operational", "Op."},
        {"Separate", "Sep."},
        {"Guards", "Gds"},
        {"Kanakkale", "Kan."},
        {"Frontier", "Front."},
        {"Breakthrough", "Brkthr."},
        {"Pzgrenadier", "Pz.Gr."},
        {"Slovakian", "Slovak"},
        {"Road", "Rd"},
        {"Luftwaffe", "LW"},
        {"Fleet", "Flt"},
        {"Transcaucasus", "Transcauc."},
        {"Caucasus", "Cauc."},
        {"Airborne", "Airbn"},
        {"Corps", "Crps"},
        {"Siege", "Sg"},
        {"Flak", "Flk"},
        {"Labor", "Lbr"},
        {"Bicycle", "Bcl"},
        {"Squadriglia", "Squadr."},
        {"Parachute", "Para"},
        {"Transport", "Transp."},
        {"Long Range", "Long Rg"},
        {"Observation", "Observ."},
        {"MC.200 Saetta", "MC.200 S."},
        {"Rocket", "Rckt"},
        {"Defense Zone", "D.Z."},
        {"Ital.", "IT"},
        {"Fin.", "FI"},
        {"Rum.", "RM"},
        {"Slov.", "SL"},
        {"Hun.", "HU"},
        {"Lombardia", "Lomb."},
        {"Centauro", "Cent."},
        {"Littorio", "Litt."},
        {"Company", "Coy"},
        {"Air Base", "A.B."},
        {"Air Command", "Air Cmd."},
        {"Assault Eng-Sapper", "AE Sapper"},
        {"Belorussian", "Blrs."},
        {"Leningrad PM", "Len. PM"},
        {"Moscow PM", "Mos. PM"},
        {"German", "Ger"},
        {"Rumanian", "RM"},
        {"Combat", "Cmbt"},
        {"Machine Gun", "MG"},
        {"Fortress", "Fort"},
        {"Taurinese", "Taur."},
        {"Royal", "Roy"},
        {"Field", "Fld"},
        {"North Ukraine", "N Ukraine"},
        {"South Ukraine", "S Ukraine"},
        {"Jagdabschnittsfuhrer", "JGF"},
        {"Jagdfliegerfuhrer", "JGF"},
        {"Panzergrenadier", "PzGren"},
    };
    for (const Pair_s& p : table)
        EXPECT_EQ(a.AbbreviateWord(p.word), p.abbreviation) << p.word;
    // The listed words and phrases and the four of persons' and a royal
    // house's names.
    EXPECT_EQ(a.TableSize(), std::size(table) + 4);
}

} // namespace
