#pragma once
// The file-name dialogs of the editor's file commands: the system's open and
// save dialogs as the engine runs them, the chosen path handed back as
// UTF-8 text in one shared buffer that the next dialog overwrites.
//
// filter: pairs of a description and a pattern, each ended by a zero
// character, the list ended by one more, e.g.
//   u"All Files (*.*)\0*.*\0.dat files (*.dat)\0*.dat\0"
#include <cstddef>

inline constexpr size_t kFileDialogPathChars = 1536;

// The chosen path (an existing file in an existing folder), or null when
// cancelled or failed.
const char* AskOpenFileName(const char16_t* filter, const char16_t* title, const char16_t* defaultPath);
// The chosen path (a new or existing file in an existing folder; nothing is
// asked before an existing file is named), or null.
const char* AskSaveFileName(const char16_t* filter, const char16_t* title, const char16_t* defaultPath);
