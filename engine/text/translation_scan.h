#pragma once
// Helpers of the translation scanner: the tool that collects every English
// text of the sources (quoted strings) and of the data tables (name fields)
// into a translation table. The scanner itself is part of EngTranslation_c
// (ReadSourceList, AddSource, ScanSources, ExtractQuoted, ScanDataFile).

#include <string>
#include <string_view>

// True when a file name matches a mask of '*' (any run) and '?' (any one
// character), compared without regard to ASCII case, as masks are written
// for a file system that ignores case.
bool EngMatchFileMask(std::string_view name, std::string_view mask);

// The key of a quoted string read from a source file: UTF-8 when the bytes
// form valid UTF-8 (our sources are UTF-8), else each byte as the character
// of the same value.
std::u16string EngWidenScannedText(std::string_view bytes);

// The note given to texts that look like file names.
inline constexpr const char* kEngProbableFileNote = "Probable file, don't translate if so ";
