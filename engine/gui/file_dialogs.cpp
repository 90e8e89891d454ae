/*
 * Opening and saving share one path: RunDialog fills the request, marks a dialog as open, shows
 * the pointer and lets the installed provider run, then undoes both marks whatever the outcome.
 * The path is non-empty only when the answer is true. EngDialogPathAcceptable is separate and is
 * not called by RunDialog.
 */
#include "engine/gui/file_dialogs.h"

#include <string>

#include "engine/media/window_device.h"
#include "platform/sys/files.h"

bool gEngFileDialogOpen = false;
void (*gEngShowCursorHook)(bool show) = nullptr;

namespace {

EngFileDialogProvider_c* gProvider = nullptr;

bool RunDialog(bool save, const char16_t* filter, const char16_t* title, const char16_t* initialName,
               std::string& path) {
    path.clear();
    EngFileDialogRequest_s request;
    request.save = save;
    request.filter = filter;
    request.title = title;
    // A null name leaves the request's empty default in place, so the provider never receives
    // null.
    if (initialName != nullptr) {
        const size_t n = std::char_traits<char16_t>::length(initialName);
        // The room includes the terminator: with 1536, a name of 1535 characters fits and one of
        // 1536 is refused.
        if (n >= size_t(request.nameChars)) return false;
        request.initialName = initialName;
    }
    request.pathMustExist = true;
    request.fileMustExist = !save;
    if (gProvider == nullptr || gEngFileDialogOpen) return false;

    // The dialog owns the screen meanwhile: nothing else of the engine runs.
    EngPresentIfFullscreen(0);
    if (gEngShowCursorHook != nullptr) gEngShowCursorHook(true);
    gEngFileDialogOpen = true;
    bool chosen = false;
    try {
        chosen = gProvider->Run(request, path);
    } catch (...) {
        // Without this reset an exception from the provider would leave the flag set, and every
        // later dialog would be refused.
        gEngFileDialogOpen = false;
        if (gEngShowCursorHook != nullptr) gEngShowCursorHook(false);
        throw;
    }
    gEngFileDialogOpen = false;
    if (gEngShowCursorHook != nullptr) gEngShowCursorHook(false);
    if (!chosen || path.empty()) {
        path.clear();
        return false;
    }
    return true;
}

} // namespace

void EngSetFileDialogProvider(EngFileDialogProvider_c* provider) {
    // Only the pointer is kept and nothing here deletes it, so the provider must outlive its use
    // or be replaced by null.
    gProvider = provider;
}

EngFileDialogProvider_c* EngGetFileDialogProvider() {
    return gProvider;
}

bool EngOpenFileDialog(const char16_t* filter, const char16_t* title, const char16_t* initialName,
                       std::string& path) {
    return RunDialog(false, filter, title, initialName, path);
}

bool EngSaveFileDialog(const char16_t* filter, const char16_t* title, const char16_t* initialName,
                       std::string& path) {
    return RunDialog(true, filter, title, initialName, path);
}

bool EngDialogPathAcceptable(const EngFileDialogRequest_s& request, const std::string& path,
                             std::u16string* reason) {
    auto refuse = [&](const char16_t* why) {
        if (reason != nullptr) *reason = why;
        return false;
    };
    if (path.empty()) return refuse(u"No file name");
    if (path.back() == '/') return refuse(u"Not a file name");
    if (request.pathMustExist) {
        const size_t slash = path.find_last_of('/');
        // "a.txt" gives ".", "/a.txt" gives "/" and "/tmp/a.txt" gives "/tmp".
        const std::string folder =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
        if (!SysIsDirectory(folder)) return refuse(u"The folder does not exist");
    }
    if (request.fileMustExist && !SysFileExists(path)) return refuse(u"The file does not exist");
    // Catches a folder named without a trailing slash, which the test on the last character lets
    // through.
    if (SysIsDirectory(path)) return refuse(u"Not a file name");
    return true;
}
