#pragma once
// The translation table: English texts of the interface to their texts in
// another language, kept in "translation.csv".
//
// Interface used by the formatter (the full table is built on this).

// True while a translation language is in force and nothing suppresses it.
bool IsTextStreamReady();
// The current language's text of an English format, or the text itself.
const char16_t* EngTranslateFormat(const char16_t* english);
// Raises / lowers the suppression counter (the data path builder and the
// editor's name prompts keep texts as they are while it is above 0).
void EngSuppressTranslation();
void EngResumeTranslation();
