#include "shell/files/file_info_panel.h"

#include <algorithm>

#include "engine/media/fonts.h"
#include "engine/gui/screen_api.h"
#include "engine/text/utf.h"
#include "state/files/block_store.h"
#include "state/files/file_info.h"

namespace {

constexpr int kMaxDescriptionLines = 100;
constexpr int kPanelFont = 2;
constexpr uint32_t kPanelColour = 0xFFE8E8E0;
constexpr uint32_t kPanelNoteColour = 0xFFE0C060;
constexpr uint32_t kPanelProblemColour = 0xFFFF7060;

// Why the file at path cannot be loaded, read as the load reads it (the
// whole content and every chunk of it); empty when it reads. The last file
// looked at is remembered by its name, size and time, so that a screen
// rebuilt for a sort or a hover does not read it again.
std::u16string ContentProblem(const std::u16string& path, const GameFileEntry_s& entry) {
    static std::u16string lastPath;
    static int64_t lastModified = -1;
    static std::u16string lastProblem;
    if (path == lastPath && entry.modified == lastModified) return lastProblem;
    std::string error;
    BlockPayload_s payload;
    std::vector<BlockChunk_s> chunks;
    if (ReadBlockFilePayload(path.c_str(), payload, &error)) ScanBlockPayload(payload.Span(), chunks, &error);
    lastPath = path;
    lastModified = entry.modified;
    lastProblem = EngUtf8ToUtf16(error);
    return lastProblem;
}

} // namespace

std::vector<std::u16string> WrapScenarioDescription(const std::u16string& text) {
    std::vector<std::u16string> out;
    if (text.empty()) return out;
    int starts[kMaxDescriptionLines] = {}, lengths[kMaxDescriptionLines] = {};
    EngSelectFont(kPanelFont, true);
    const int n = std::clamp(EngWrapText(text.c_str(), starts, lengths, kMaxDescriptionLines,
                                         int(text.size()), kInfoPanelWrapWidth, nullptr),
                             0, kMaxDescriptionLines);
    for (int i = 0; i < n; ++i) {
        // A wrapped line does not start with the blank it was broken at.
        char16_t line[kEngTextLimit];
        const int len = EngCleanText(text.c_str() + starts[i], std::min(lengths[i], kEngTextLimit - 1), line,
                                     kEngCleanLeading);
        out.emplace_back(line, size_t(std::max(len, 0)));
    }
    return out;
}

FileInfo_s ReadFileInfo(const std::u16string& path, const GameFileEntry_s& entry, bool scenario) {
    FileInfo_s info;
    const FileHeader_s header = ReadFileHeader(path.c_str());
    info.headerRead = header.read;
    info.version = header.version;
    info.problem = ContentProblem(path, entry);
    if (info.problem.empty() && !header.read) info.problem = u"no game state in the file";
    if (info.problem.empty() && !IsLoadableSaveVersion(header.version))
        info.problem = EngFormat(u"save version %d is not one this game loads", int(header.version));
    if (!info.problem.empty()) {
        info.lines = WrapScenarioDescription(kCannotLoadLine + info.problem);
        info.problemLines = int(info.lines.size());
    }
    if (!scenario) {
        if (header.read)
            for (std::u16string& line : SavedGameInfoLines(header.State(), header.version))
                info.lines.push_back(std::move(line));
        return info;
    }
    // A scenario's description shows whether or not its file can be read.
    std::vector<std::u16string> text = WrapScenarioDescription(ReadScenarioDescription(entry.name));
    if (text.size() > size_t(kScenarioTextShownLines)) text.resize(size_t(kScenarioTextShownLines));
    for (std::u16string& line : text)
        info.lines.push_back(std::move(line));
    if (header.read) {
        info.lines.emplace_back();
        for (std::u16string& line : ScenarioInfoTail(header.State(), header.version))
            info.lines.push_back(std::move(line));
        info.refusesLoad = ScenarioRefusesLoad(header.State());
    }
    return info;
}

void AddFileInfoPanel(const FileInfo_s& info) {
    EngSelectFont(kPanelFont, true);
    const int step = EngTextHeight(nullptr, -1) + 2;
    int y = kInfoPanelY;
    for (size_t i = 0; i < info.lines.size(); ++i) {
        const std::u16string& line = info.lines[i];
        if (!line.empty()) {
            EngAddFixedText(kInfoPanelX, y, u"%s", line);
            EngSetListTextColour(int(i) < info.problemLines  ? kPanelProblemColour
                                 : line.rfind(u"**", 0) == 0 ? kPanelNoteColour
                                                             : kPanelColour);
        }
        y += step;
    }
}
