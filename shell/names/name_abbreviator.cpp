/*
 * Joins the parts of a unit name and shortens known words from the end until the name fits a
 * character limit. BuildAbbreviatedName cuts the parts into tokens, merges two-word phrases,
 * replaces tokens found in table_ and stores the result in cache_ under the limit and the full
 * name. AbbreviateUnitName wraps this and reads the wide text back by FullName, so a build must
 * come directly before that read. The table has to be filled first; with an empty one, names are
 * joined but not shortened.
 */
#include "shell/names/name_abbreviator.h"

#include "engine/text/text_conv.h"
#include "engine/text/translation.h"

NameAbbreviator_c gNameAbbreviator;

namespace {

// An empty token counts as a word, not a blank. The slots emptied by the phrase merge therefore
// can't serve as the blank between two words.
bool IsBlankToken(const std::string& token) {
    return !token.empty() && token[0] == ' ';
}
bool IsWordToken(const std::string& token) {
    return !IsBlankToken(token);
}

// Names are 8-bit text (as the records hold them): every byte is the
// character of the same code, and back.
std::u16string Widen(const std::string& text) {
    return EngWiden(text);
}

// False when the text holds a character without an 8-bit form.
bool Narrow(const std::u16string& text, std::string& out) {
    // Builds into a local so that out keeps its old value on failure; InCurrentLanguage relies on
    // this for its fallback to the token.
    std::string narrow;
    narrow.reserve(text.size());
    for (const char16_t c : text) {
        if (c > 0xFF) return false;
        // Codes 0x80 to 0xFF also fit one byte and are kept as that byte.
        narrow.push_back(char(c));
    }
    out = std::move(narrow);
    return true;
}

// A token's text in the current language, as 8-bit text; the token itself
// when that text has no 8-bit form.
std::string InCurrentLanguage(const std::string& token) {
    std::string narrow = token;
    Narrow(gTranslation.Text(Widen(token), gTranslation.Language()), narrow);
    return narrow;
}

// Cuts a part into alternating runs of blanks and of other characters.
void CutIntoTokens(const std::string& part, std::vector<std::string>& tokens) {
    // "Black Sea Fleet" gives five tokens: "Black", " ", "Sea", " " and "Fleet". Blanks stay as
    // tokens, so joining them all restores the text, double blanks included.
    size_t i = 0;
    while (i < part.size()) {
        const bool blank = part[i] == ' ';
        size_t j = i;
        while (j < part.size() && (part[j] == ' ') == blank)
            ++j;
        tokens.push_back(part.substr(i, j - i));
        i = j;
    }
}

} // namespace

// Counts UTF-16 units of the translated text, not pixels, because the limit is in characters and
// the translation is what gets shown.
int32_t NameAbbreviator_c::TokenWidth(const std::string& token) const {
    return int32_t(gTranslation.Text(Widen(token), gTranslation.Language()).size());
}

void NameAbbreviator_c::BuildAbbreviatedName(int32_t limit, std::initializer_list<const char*> parts) {
    tokens_.clear();
    fullName_.clear();
    for (const char* p : parts) {
        if (p == nullptr) break;
        const std::string part(p);
        fullName_ += part;
        // A part without blanks, or one the table knows as a whole, stays one token, so a phrase
        // of more than two words can match if it is passed as its own part.
        if (part.find(' ') == std::string::npos || table_.count(part) != 0)
            tokens_.push_back(part);
        else
            CutIntoTokens(part, tokens_);
    }

    // Two-word phrases ("Black Sea"): a word, a blank run and a word whose
    // joined text the table knows become one token; phrases do not overlap.
    if (tokens_.size() > 2) {
        for (size_t i = 2; i < tokens_.size(); ++i) {
            if (!IsWordToken(tokens_[i - 2]) || !IsBlankToken(tokens_[i - 1]) || !IsWordToken(tokens_[i]))
                continue;
            // The blank run is part of the key, so "Black  Sea" with two blanks does not match the
            // entry "Black Sea".
            const std::string joined = tokens_[i - 2] + tokens_[i - 1] + tokens_[i];
            if (table_.count(joined) == 0) continue;
            tokens_[i - 2] = joined;
            // The merged-away slots are emptied, not erased, which keeps the indexes of the loop
            // valid.
            tokens_[i - 1].clear();
            tokens_[i].clear();
        }
    }

    // The limit picks the cache because the same name may be shortened differently for two
    // columns. The return on a hit comes after fullName_ is set, since AbbreviateUnitName looks
    // the result up by it.
    NameCache& cache = GetNameCache(limit);
    if (cache.first.count(fullName_) != 0) return;

    std::vector<int32_t> widths(tokens_.size());
    int64_t total = 0;
    for (size_t i = 0; i < tokens_.size(); ++i) {
        widths[i] = TokenWidth(tokens_[i]);
        total += widths[i];
    }
    // Works from the last token back and stops once the total fits. Where the language leaves
    // these words unchanged, "Black Sea Fleet" has 15 characters; with limit 12, Fleet becomes Flt
    // (13), then Black Sea becomes Blk Sea (11), giving "Blk Sea Flt". If the known words run out
    // first, the name stays longer than the limit.
    for (size_t i = tokens_.size(); i-- > 0 && total > limit;) {
        if (table_.count(tokens_[i]) == 0) continue;
        tokens_[i] = AbbreviateWord(tokens_[i]);
        const int32_t width = TokenWidth(tokens_[i]);
        // Only the difference is applied, so total stays the sum of widths without adding up the
        // tokens again.
        total += width - widths[i];
        widths[i] = width;
    }

    if (IsTextStreamReady())
        for (std::string& token : tokens_)
            token = InCurrentLanguage(token);

    std::string narrow;
    std::u16string wide;
    for (const std::string& token : tokens_) {
        narrow += token;
        wide += Widen(token);
    }
    // Both maps get the entry together; the hit test above looks at the first map alone and trusts
    // that the second has it too.
    cache.first[fullName_] = std::move(narrow);
    cache.second[fullName_] = std::move(wide);
}

// A word missing from the table comes back as it was, without translation; just the short form is
// translated.
std::string NameAbbreviator_c::AbbreviateWord(const std::string& word) {
    const auto it = table_.find(word);
    if (it == table_.end()) return word;
    return InCurrentLanguage(it->second);
}

void NameAbbreviator_c::AddAbbreviation(const std::string& word, const std::string& abbreviation) {
    table_[word] = abbreviation;
}

NameAbbreviator_c::NameCache& NameAbbreviator_c::GetNameCache(int32_t limit) {
    return cache_[limit];
}

void NameAbbreviator_c::DestroyNameAbbreviator() {
    // Swapping with an empty temporary releases the memory as well, where clear() may keep the
    // capacity. FillAbbreviationTable must run again before names can be shortened.
    std::unordered_map<int32_t, NameCache>().swap(cache_);
    std::string().swap(fullName_);
    std::vector<std::string>().swap(tokens_);
    std::unordered_map<std::string, std::string>().swap(table_);
}

namespace {

// Matching is exact and respects case. A token is replaced once per name, so "Hungarian" becomes
// "Hun." and does not go on to "HU", while a name that already holds "Hun." can become "HU".
const Abbreviation_s kWordTable[] = {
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
    // Persons and a royal house that give units their names.
    {"Dzerzhinsky", "Dz."},
    {"Voroshilov", "Vor."},
    {"Frunze", "Fr."},
    {"Savoia", "Sav."},
};

} // namespace

std::span<const Abbreviation_s> AbbreviationWordTable() {
    return kWordTable;
}

void NameAbbreviator_c::FillAbbreviationTable() {
    for (const Abbreviation_s& pair : kWordTable)
        AddAbbreviation(pair.word, pair.abbreviation);
}

// The reference stays valid while further names are added, as an unordered_map does not move its
// elements when it grows. Emptying or destroying the cache ends it.
const std::u16string& AbbreviateUnitName(NameAbbreviator_c& abbreviator, int32_t limit,
                                         std::initializer_list<const char*> parts) {
    abbreviator.BuildAbbreviatedName(limit, parts);
    return abbreviator.GetNameCache(limit).second[abbreviator.FullName()];
}
