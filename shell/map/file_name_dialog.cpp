/*
 * Runs the engine's open and save dialogs and returns the chosen path through one shared static
 * buffer, so a caller must use or copy the path before the next dialog succeeds. A null default
 * path is passed on as an empty string.
 */
#include "shell/map/file_name_dialog.h"

#include <cstring>
#include <string>

#include "engine/gui/file_dialogs.h"

namespace {

char gChosenPath[kFileDialogPathChars];

// The path in the shared buffer; a path it cannot hold whole is no answer.
const char* KeepChosenPath(bool chosen, const std::string& path) {
    // The ending zero needs a place too, so of 1536 characters the longest path kept has 1535.
    if (!chosen || path.empty() || path.size() >= kFileDialogPathChars) return nullptr;
    std::memcpy(gChosenPath, path.c_str(), path.size() + 1);
    return gChosenPath;
}

} // namespace

const char* AskOpenFileName(const char16_t* filter, const char16_t* title, const char16_t* defaultPath) {
    std::string path;
    const bool chosen = EngOpenFileDialog(filter, title, defaultPath != nullptr ? defaultPath : u"", path);
    return KeepChosenPath(chosen, path);
}

const char* AskSaveFileName(const char16_t* filter, const char16_t* title, const char16_t* defaultPath) {
    std::string path;
    const bool chosen = EngSaveFileDialog(filter, title, defaultPath != nullptr ? defaultPath : u"", path);
    return KeepChosenPath(chosen, path);
}
