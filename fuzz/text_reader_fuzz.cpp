// Text command files come from the data folder and from players' mods: the
// reader must take any bytes without crashing. Every field is read back in
// every way a client can, and the line readers run over the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/language_texts.h"
#include "engine/files/text_reader.h"

namespace {

void OnLine(EngTextReader_c& r) {
    char16_t small[8];
    for (int i = 0; i <= r.FieldCount(); ++i) {
        r.FieldText(i, small, 8, false);
        r.FieldText(i, false);
        r.FieldText(i, true);
        r.FieldInt(i);
        r.FieldHex(i);
    }
    if (r.FieldCount() > 1) {
        std::u16string name = r.FieldText(1, true);
        char16_t buffer[16] = {};
        name.resize(std::min<size_t>(name.size(), 15));
        std::char_traits<char16_t>::copy(buffer, name.c_str(), name.size() + 1);
        r.LabelText(buffer, 16);
    }
}

void OnError(EngTextReader_c& r) {
    // An error callback may read fields again; reports inside stay silent.
    r.FieldInt(0);
    (void)r.ErrorText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        EngTextReader_c reader;
        reader.SetLineCallback(OnLine);
        reader.SetErrorCallback(OnError);
        reader.ReadBytes(u"fuzz.txt", data, size);
    }
    gLanguageTexts.Clear();

    char16_t line[64];
    size_t pos = 0;
    while (pos < size)
        EngReadLineBytes(line, 64, data, size, &pos);
    std::string narrow;
    pos = 0;
    while (EngReadLineUtf8(data, size, &pos, &narrow, true)) {
    }
    std::u16string wide(reinterpret_cast<const char16_t*>(data), size / 2);
    std::u16string out;
    pos = 0;
    while (EngReadLineWide(wide.data(), wide.size(), &pos, &out)) {
    }
    return 0;
}
