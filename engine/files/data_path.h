#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/text/format.h"

// The data folder and the path builder that every file name of the program
// passes through. Folders are written with '/', which is what this system's
// file services take (a '\' from data is turned into '/' as well).

inline constexpr int kEngPathChars = 512;

struct EngDataFolder_s {
    char16_t name[kEngPathChars];
    int32_t key;
};

inline constexpr int kEngDataFolderCount = 7;
extern const EngDataFolder_s gDataFolders[kEngDataFolderCount];

// The base folder (empty until found) and the alternative base on removable
// media (empty unless found).
extern char16_t gDataBase[kEngPathChars];
extern char16_t gDataAltBase[kEngPathChars];

// The folder of a key; an unknown key means "dat".
const char16_t* EngDataFolderName(int folderKey);

// True when the marker file exists and is not empty in "dat" under the current
// folder, which then becomes gDataBase. The media folder search looks for the
// marker on CD-ROM drives; this system has none, so it never sets
// gDataAltBase.
bool EngFindDataDir(const char16_t* markerFile, const char16_t* mediaFolder = nullptr);

// Why a folder cannot be a base folder (it must hold "dat/"), as a phrase
// naming the folder; empty when it can. A folder that is itself named "dat"
// is most likely the base one level too deep, and the phrase says so.
std::string EngDataFolderProblem(const std::string& folder);

// Builds base/folder/filePart into dest. False, with dest emptied, when the
// result does not fit or the file part is absolute or holds a ".." component.
// When gDataAltBase is set, noFallback is false and the file is missing or
// empty under gDataBase, the path is built under gDataAltBase instead. An
// empty gDataBase gives a path relative to the current folder.
bool EngDataPathFromPart(std::span<char16_t> dest, int folderKey, bool noFallback, const char16_t* filePart);

// EngDataPathFromPart with the file part formatted by the engine formatter
// (at most 1536 characters; formats are not translated while a path is
// built). A part that the formatter could not hold whole is refused like an
// over-long path, so that a dropped piece never yields another file's name.
bool EngDataPathV(std::span<char16_t> dest, int folderKey, bool noFallback, const char16_t* format,
                  std::span<const EngFmtArg_s> args);

template <class... A>
bool EngDataPath(std::span<char16_t> dest, int folderKey, bool noFallback, const char16_t* format,
                 const A&... args) {
    const std::array<EngFmtArg_s, sizeof...(A)> list{EngFmtArg_s(args)...};
    return EngDataPathV(dest, folderKey, noFallback, format,
                        std::span<const EngFmtArg_s>(list.data(), list.size()));
}

template <size_t N, class... A>
bool EngDataPath(char16_t (&dest)[N], int folderKey, bool noFallback, const char16_t* format,
                 const A&... args) {
    return EngDataPath(std::span<char16_t>(dest, N), folderKey, noFallback, format, args...);
}

// A wide path as UTF-8 for the file services; empty for a null path or one
// that is not valid UTF-16 (an unpaired surrogate), which then fails to open.
std::string EngPathToUtf8(const char16_t* path);
