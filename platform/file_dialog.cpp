/*
 * Answers file requests without a system dialog, in two ways. The preset dialog records the
 * request and returns an answer set beforehand; the input box dialog asks for a name, turns it
 * into a path in the data folder and asks again until the name is accepted or left empty. Both
 * leave path alone when they return false.
 */
#include "platform/file_dialog.h"

#include "engine/files/data_path.h"
#include "engine/gui/input_box.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"

bool PresetFileDialog_c::Run(const EngFileDialogRequest_s& request, std::string& path) {
    ++runs;
    lastSave = request.save;
    lastTitle = request.title != nullptr ? request.title : u"";
    lastInitialName = request.initialName != nullptr ? request.initialName : u"";
    lastDefaultExtension = request.defaultExtension != nullptr ? request.defaultExtension : u"";
    lastFilter.clear();
    if (request.filter != nullptr) {
        // Pairs of texts ended by an empty one; kept with '|' between them.
        const char16_t* p = request.filter;
        // p steps over each text and its ending zero, so the texts A and B and the closing empty
        // one become A|B; the guard stops after 64 pieces.
        for (int guard = 0; *p != 0 && guard < 64; ++guard) {
            const std::u16string piece(p);
            if (!lastFilter.empty()) lastFilter += u'|';
            lastFilter += piece;
            p += piece.size() + 1;
        }
    }
    lastPathMustExist = request.pathMustExist;
    lastFileMustExist = request.fileMustExist;
    // The request is recorded above even when there is no answer or it is refused.
    if (!answer.has_value()) return false;
    if (!EngDialogPathAcceptable(request, *answer)) return false;
    path = *answer;
    return true;
}

std::string DataFolderPathForName(const std::u16string& name) {
    if (name.empty() || name.size() >= 512) return {};
    // Every component must be a plain file name.
    size_t start = 0;
    // For sub/game this checks sub, then game. A leading, trailing or doubled slash yields an
    // empty part, so the whole name is refused.
    for (;;) {
        const size_t slash = name.find(u'/', start);
        const std::u16string part =
            name.substr(start, slash == std::u16string::npos ? std::u16string::npos : slash - start);
        const std::string utf8 = EngUtf16ToUtf8(part);
        if (utf8.empty() || !SysIsSafeFileName(utf8)) return {};
        if (slash == std::u16string::npos) break;
        start = slash + 1;
    }
    char16_t full[kEngPathChars];
    if (!EngDataPathFromPart(std::span<char16_t>(full, kEngPathChars), 0, true, name.c_str())) return {};
    return EngPathToUtf8(full);
}

bool InputBoxFileDialog_c::Run(const EngFileDialogRequest_s& request, std::string& path) {
    const std::u16string title = request.title != nullptr && request.title[0] != 0
                                     ? request.title
                                     : (request.save ? u"Save" : u"Open");
    std::u16string prompt = title;
    std::u16string initial = request.initialName != nullptr ? request.initialName : u"";
    for (;;) {
        char16_t typed[EngInputBox_c::kChars];
        gInputBox.Edit(typed, prompt.c_str(), initial.c_str(), EngInputBox_c::kChars);
        const std::u16string name(typed);
        if (name.empty()) return false;
        const std::string candidate = DataFolderPathForName(name);
        std::u16string reason;
        if (candidate.empty()) {
            reason = u"Not a file name in the data folder";
        } else if (EngDialogPathAcceptable(request, candidate, &reason)) {
            path = candidate;
            return true;
        }
        // Built from the title each time, so earlier reasons do not pile up, and the refused name
        // is offered again for correction.
        prompt = title + u" - " + reason + u": " + name;
        initial = name;
    }
}
