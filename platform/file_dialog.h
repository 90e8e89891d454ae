#pragma once
// The providers of the open and save dialogs. This system shows no desktop
// dialog: in play the engine's input box asks for a path under the data
// folder; tests give a preset answer. Both apply the must-exist checks.
#include <optional>
#include <string>

#include "engine/gui/file_dialogs.h"

// Answers every request with a preset path (none: cancelled) and keeps the
// last request for inspection.
class PresetFileDialog_c : public EngFileDialogProvider_c {
  public:
    std::optional<std::string> answer;
    int runs = 0;
    bool lastSave = false;
    std::u16string lastFilter, lastTitle, lastInitialName, lastDefaultExtension;
    bool lastPathMustExist = false, lastFileMustExist = false;

    bool Run(const EngFileDialogRequest_s& request, std::string& path) override;
};

// Asks for a name under the data folder "dat" (sub-folders with '/') in the
// engine's input box, with the dialog's title as the prompt. A name that
// would leave the folder or fails a must-exist check is refused with its
// reason and asked for again; an empty answer (or Cancel) cancels.
class InputBoxFileDialog_c : public EngFileDialogProvider_c {
  public:
    bool Run(const EngFileDialogRequest_s& request, std::string& path) override;
};

// The path under the data folder for a typed name, or empty when the name
// is refused (an empty component, "..", a leading '.', '\', control
// characters, an absolute name, or too long).
std::string DataFolderPathForName(const std::u16string& name);
