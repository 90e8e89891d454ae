#pragma once
// The sixteen pick list screens of the editor. A tab opens one in its
// place with OpenPickList; a choice writes its field (pick_actions.h), and
// every way out reopens the tab it came from.
#include <string>

#include "engine/gui/screens.h"

// Remembers the shown tab as the screen to return to, sets the slot the
// list writes into, closes the tab and opens the list.
void OpenPickList(char key, int slot);
// Closes the shown pick list and reopens the screen it returns to.
void LeavePickList();

// FIND's prompt "Enter Search String" into gEditorSearch; false (the
// search kept) when cancelled.
bool PromptEditorSearch();

// An 8-bit name field, up to its NUL or its width, widened for display.
std::u16string EditorField(const char* text, size_t width);
template <size_t N> std::u16string EditorField(const char (&text)[N]) {
    return EditorField(text, N);
}

// The number typed at the prompt into *value; false when cancelled.
bool AskEditorNumber(const char16_t* prompt, int* value);

// A record's text that FIND searches: an element type's name, a leader's
// name and first name, a formation type's name and suffix.
const char* EditorElementSearchText(int slot, char* buffer, int size);
const char* EditorLeaderSearchText(int slot, char* buffer, int size);
const char* EditorObSearchText(int slot, char* buffer, int size);

// The name of an aircraft type and of a ground element type (empty for an
// id outside the element table).
std::u16string EditorAircraftName(int type);
std::u16string EditorElementName(int element);

// "name suffix" of a unit and of a formation type.
std::u16string EditorUnitText(int unit);
std::u16string EditorObText(int ob);

// A clickable text in the editor's link colour.
void AddEditorLink(int id, EngElementClickFn fn, int x, int y, const std::u16string& text);
// The FIND: link and, 30 pixels on, the search string after the tab's own
// leading blanks (untranslated).
void AddEditorFindLink(int id, EngElementClickFn fn, int x, int y, int blanks);
// The record commands of a tab at x 651 from y 60: FIND with the search
// text, NEXT, INSERT, DELETE and CLEAR, with ids first to first + 4.
void AddRecordCommands(EngElementClickFn fn, int firstId, int rowStep);

// Installs the build and paint callbacks of the pick lists.
void InstallPickLists();
