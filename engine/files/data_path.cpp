#include "engine/files/data_path.h"

#include <string_view>
#include <vector>

#include "engine/text/translation.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"

const EngDataFolder_s gDataFolders[kEngDataFolderCount] = {
    {u"dat", 0},    {u"dat/art", 1},  {u"dat/video", 2}, {u"dat/sound", 3},
    {u"dat/3d", 4}, {u"dat/save", 5}, {u"dat/scen", 6},
};

char16_t gDataBase[kEngPathChars] = {};
char16_t gDataAltBase[kEngPathChars] = {};

namespace {

// Copies text into dest when it fits with its terminator.
bool CopyInto(std::span<char16_t> dest, std::u16string_view text) {
    if (text.size() >= dest.size()) return false;
    text.copy(dest.data(), text.size());
    dest[text.size()] = 0;
    return true;
}

// The file part may name sub-folders but must stay below its data folder.
bool IsContainedPart(std::u16string_view part) {
    if (!part.empty() && (part[0] == u'/' || part[0] == u'\\')) return false;
    if (part.size() >= 2 && part[1] == u':') return false; // a drive letter
    size_t pos = 0;
    while (pos <= part.size()) {
        size_t end = part.find_first_of(u"/\\", pos);
        if (end == std::u16string_view::npos) end = part.size();
        if (part.substr(pos, end - pos) == u"..") return false;
        pos = end + 1;
    }
    return true;
}

std::u16string Join(std::u16string_view base, std::u16string_view folder, std::u16string_view part) {
    std::u16string path;
    if (!base.empty()) {
        path.append(base);
        path += u'/';
    }
    path.append(folder);
    path += u'/';
    path.append(part);
    return path;
}

} // namespace

const char16_t* EngDataFolderName(int folderKey) {
    for (const EngDataFolder_s& f : gDataFolders)
        if (f.key == folderKey) return f.name;
    return gDataFolders[0].name;
}

std::string EngPathToUtf8(const char16_t* path) {
    if (!path) return {};
    bool ok = false;
    std::string out = EngUtf16ToUtf8(path, &ok);
    return ok ? out : std::string();
}

bool EngFindDataDir(const char16_t* markerFile, const char16_t* mediaFolder) {
    if (!markerFile || !*markerFile) return false;
    bool ok = false;
    std::u16string current = EngUtf8ToUtf16(SysCurrentDir(), &ok);
    if (!ok || current.empty() || current.size() >= size_t(kEngPathChars)) return false;
    std::string marker = EngPathToUtf8(markerFile);
    if (marker.empty() || !SysIsSafeFileName(marker)) return false;

    bool found = false;
    if (SysFileSize(SysCurrentDir() + "/dat/" + marker) > 0) {
        CopyInto(gDataBase, current);
        found = true;
    }
    // Media folders are searched on CD-ROM drives only, and there are none
    // here: gDataAltBase stays as it is.
    (void)mediaFolder;
    return found;
}

std::string EngDataFolderProblem(const std::string& folder) {
    const std::string shown = folder.empty() ? std::string(".") : folder;
    if (!SysIsDirectory(shown))
        return SysFileExists(shown) ? "'" + shown + "' is a file, not a folder"
                                    : "'" + shown + "' does not exist";
    std::string base = shown;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (SysIsDirectory(base + "/dat")) return {};
    const size_t slash = base.find_last_of('/');
    const std::string last = slash == std::string::npos ? base : base.substr(slash + 1);
    if (last.size() == 3 && (last[0] | 0x20) == 'd' && (last[1] | 0x20) == 'a' && (last[2] | 0x20) == 't') {
        const std::string parent = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : base.substr(0, slash);
        return "'" + shown +
               "' holds no dat/ folder: it looks like the dat/ folder itself (give its parent, '" + parent +
               "')";
    }
    return "'" + shown + "' holds no dat/ folder";
}

bool EngDataPathFromPart(std::span<char16_t> dest, int folderKey, bool noFallback, const char16_t* filePart) {
    std::u16string part(filePart ? filePart : u"");
    for (char16_t& c : part)
        if (c == u'\\') c = u'/';
    const char16_t* folder = EngDataFolderName(folderKey);
    std::u16string path;
    if (IsContainedPart(part)) {
        path = Join(gDataBase, folder, part);
        if (gDataAltBase[0] && !noFallback && SysFileSize(EngPathToUtf8(path.c_str())) <= 0)
            path = Join(gDataAltBase, folder, part);
        if (CopyInto(dest, path)) return true;
    }
    // Refused or too long: leave no stale path behind.
    if (!dest.empty()) dest[0] = 0;
    return false;
}

bool EngDataPathV(std::span<char16_t> dest, int folderKey, bool noFallback, const char16_t* format,
                  std::span<const EngFmtArg_s> args) {
    // The formatter leaves out a piece that does not fit its limit. An
    // argument that alone fills the limit is left out for sure; otherwise a
    // second run with room for one more whole piece shows whether anything
    // was left out.
    // A format too long for the formatter gives an empty text.
    bool whole = format != nullptr && std::u16string_view(format).size() < size_t(kEngTextLimit);
    for (const EngFmtArg_s& a : args)
        if (a.kind == EngFmtArg_s::Str && a.s && std::u16string_view(a.s).size() >= size_t(kEngTextLimit))
            whole = false;
    std::vector<char16_t> part(kEngTextLimit, 0);
    if (whole) {
        constexpr int kWideLimit = 3 * kEngTextLimit;
        std::vector<char16_t> wide(kWideLimit, 0);
        EngSuppressTranslation();
        EngFormatV(kEngTextLimit, part.data(), format, args);
        EngFormatV(kWideLimit, wide.data(), format, args);
        EngResumeTranslation();
        whole = std::u16string_view(part.data()) == std::u16string_view(wide.data());
    }
    if (!whole) {
        if (!dest.empty()) dest[0] = 0;
        return false;
    }
    return EngDataPathFromPart(dest, folderKey, noFallback, part.data());
}
