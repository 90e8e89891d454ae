/*
 * Holds the full and short rank titles as two constant tables that share one row numbering, and
 * hands out single titles by row. A row is five times the group plus the rank step, so Soviet army
 * (group 13) at step 2 is row 67, "General-Polkovnik" in one table and "GP" in the other. The
 * lookups return pointers into constant storage, which callers neither free nor write to.
 */
#include "state/records/air_names.h"

// Rows are found by position alone, so an inserted, dropped or swapped line shifts titles to the
// wrong rank. A missing row still compiles, because the array's tail is filled with zeros.
const char gRankTitles[kRankTitleCount][kRankTitleWidth] = {
    // German army
    "Generalmajor",
    "Generalleutnant",
    "General",
    "Generaloberst",
    "Generalfeldmarschall",
    // German air force
    "Generalmajor",
    "Generalleutnant",
    "General der Flieger",
    "Generaloberst",
    "Generalfeldmarschall",
    // SS
    "SS-Brigadefuehrer",
    "SS-Gruppenfuehrer",
    "SS-Obergruppenfuehrer",
    "SS-Oberstgruppenfuehrer",
    "Reichsfuehrer-SS",
    // Finland, army and air force alike
    "Eversti",
    "Kenraalimajuri",
    "Kenraaliluutnantti",
    "Kenraali",
    "Marsalkka",
    "Eversti",
    "Kenraalimajuri",
    "Kenraaliluutnantti",
    "Kenraali",
    "Marsalkka",
    // Italy
    "Generale di Brigata",
    "Generale di Divisione",
    "Generale di Corpo d'Armata",
    "Generale d'Armata",
    "Maresciallo d'Italia",
    "Generale di Brigata Aerea",
    "Generale di Divisione Aerea",
    "Generale di Squadra Aerea",
    "Generale d'Armata Aerea",
    "Maresciallo dell'Aria",
    // Rumania
    "General de Brigada",
    "General de Divizie",
    "General de Corp de Armata",
    "General de Armata",
    "Maresal",
    "Comandor",
    "General de Escadra",
    "General Comandant",
    "General Inspector",
    "Maresal de Aviatie",
    // Hungary, army and air force alike
    "Ezredes",
    "Vezerornagy",
    "Altabornagy",
    "Vezerezredes",
    "Tabornagy",
    "Ezredes",
    "Vezerornagy",
    "Altabornagy",
    "Vezerezredes",
    "Tabornagy",
    // Slovakia, army and air force alike
    "Plukovnik",
    "General II. Triedy",
    "General II. Triedy",
    "General I. Triedy",
    "General I. Triedy",
    "Plukovnik",
    "General II. Triedy",
    "General II. Triedy",
    "General I. Triedy",
    "General I. Triedy",
    // Soviet Union
    "General-Maior",
    "General-Leitenant",
    "General-Polkovnik",
    "General Armii",
    "Marshal Sovetskogo Soiuza",
    "General-Maior Aviatsii",
    "General-Leitenant Aviatsii",
    "General-Polkovnik Aviatsii",
    "Marshal Aviatsii",
    "Marshal Sovetskogo Soiuza",
    // no rank
    "",
};

const char* RankTitle(int row) {
    // Row 75 passes this test and yields the table's own empty title, while -1 or 76 yields the
    // literal, so test for no title by content and not by pointer.
    if (row < 0 || row >= kRankTitleCount) return "";
    return gRankTitles[row];
}

// The short forms, row for row.
// clang-format off
const char gRankShortTitles[kRankTitleCount][kRankShortTitleWidth] = {
    "GM",  "GL",  "G",   "GO",   "GFM", // German army
    "GM",  "GL",  "GdF", "GO",   "GFM", // German air force
    "BF",  "GF",  "OGF", "OSGF", "RF",  // SS
    "E",   "KM",  "KL",  "K",    "MAR", // Finland
    "E",   "KM",  "KL",  "K",    "MAR",
    "GdB", "GdD", "GdC", "GdA",  "MAR", // Italy
    "GdB", "GdD", "GdS", "GdA",  "MAR",
    "GdB", "GdD", "GdC", "GdA",  "MAR", // Rumania
    "C",   "GE",  "GC",  "GI",   "MAR",
    "E",   "VN",  "AN",  "VE",   "TN",  // Hungary
    "E",   "VN",  "AN",  "VE",   "TN",
    "P",   "GII", "GII", "GI",   "GI",  // Slovakia
    "P",   "GII", "GII", "GI",   "GI",
    "GM",  "GL",  "GP",  "GA",   "MAR", // Soviet Union
    "GM",  "GL",  "GP",  "MA",   "MAR",
    "",                                 // no rank
};
// clang-format on

const char* RankShortTitle(int row) {
    // Same bounds as RankTitle, so one row number serves both. Short forms can't be turned back
    // into a row: "GM" stands in rows 0, 5, 65 and 70.
    if (row < 0 || row >= kRankTitleCount) return "";
    return gRankShortTitles[row];
}
