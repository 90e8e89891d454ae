#pragma once
// The modal open and save dialogs. The engine sets the request up (filter,
// title, initial name, default extension and the must-exist flags) and
// hands it to a provider that the platform installs; the provider answers
// with a path and applies the must-exist checks itself.
#include <string>

struct EngFileDialogRequest_s {
    bool save = false;
    const char16_t* filter = nullptr; // pairs of description and mask, each ended by 0, then 0
    const char16_t* title = nullptr;
    const char16_t* initialName = u""; // never null
    const char16_t* defaultExtension = u"*.*";
    bool pathMustExist = true;  // the folder of the chosen path exists
    bool fileMustExist = false; // the chosen file exists (opening)
    int nameChars = 1536;       // room of the file name, with the terminator
    int titleChars = 256;       // room of the file title, with the terminator
};

class EngFileDialogProvider_c {
  public:
    virtual ~EngFileDialogProvider_c() = default;
    // Runs the dialog; false when the user cancelled (or nothing acceptable
    // was chosen). path receives the chosen path as UTF-8.
    virtual bool Run(const EngFileDialogRequest_s& request, std::string& path) = 0;
};

void EngSetFileDialogProvider(EngFileDialogProvider_c* provider);
EngFileDialogProvider_c* EngGetFileDialogProvider();

// Set while a dialog runs; a dialog asked for meanwhile is refused.
extern bool gEngFileDialogOpen;
// Shows and hides the pointer around a dialog (set by the platform; may be null).
extern void (*gEngShowCursorHook)(bool show);

// The dialogs: true with the chosen path (UTF-8), false when cancelled, when
// there is no provider, or when the initial name does not fit the 1536-
// character name buffer.
bool EngOpenFileDialog(const char16_t* filter, const char16_t* title, const char16_t* initialName,
                       std::string& path);
bool EngSaveFileDialog(const char16_t* filter, const char16_t* title, const char16_t* initialName,
                       std::string& path);

// The must-exist checks of a request on a chosen path (UTF-8): the folder
// of the path exists when asked (the current folder for a bare name), and
// the file exists when asked. reason, when given, receives why not.
bool EngDialogPathAcceptable(const EngFileDialogRequest_s& request, const std::string& path,
                             std::u16string* reason = nullptr);
