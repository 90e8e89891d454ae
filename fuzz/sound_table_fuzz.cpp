// The sound table comes from a hand-edited text command file: any bytes must
// load without crashing, every kept row must hold a bounded file name and a
// volume of 0 to 100, and asking for sounds from it must stay safe (no media
// backend is installed, so nothing plays).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/text/language_texts.h"
#include "engine/media/sound_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EngSoundTable_s table;
    EngReadSoundTable(table, data, size);
    for (int i = 0; i < table.count; ++i) {
        const EngSoundRow_s& r = table.rows[i];
        if (r.volume < 0 || r.volume > 100) std::abort();
        if (std::char_traits<char16_t>::length(r.file) >= size_t(kEngSoundFileChars)) std::abort();
    }
    // The choice over the loaded rows, through the real table.
    gSoundTable.TakeRows(table);
    for (int i = 0; i < gSoundTable.count && i < 8; ++i) {
        const EngSoundRow_s& r = gSoundTable.rows[i];
        EngPlaySound(r.key, r.type, r.sub, 1, 0);
        EngPlaySound(r.key, 0, 0, -100, 0);
    }
    gSoundTable.Clear();
    gLanguageTexts.Clear();
    return 0;
}
