// Fuzzes what the server client reads from outside: the input's first byte
// picks the request type and the rest is its reply (code, list lines, a
// game), then the same bytes are read as the settings file and as a
// challenge's packed options. A reply may only give a code and records; the
// settings that come out always keep their rules, and the options read keep
// their bounds (packed again, they read back the same).
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/client/server_client.h"
#include "server/client/server_protocol.h"
#include "server/screens/server_screens.h"
#include "state/settings/game_options.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t type = data[0] % kServerRequestTypes;
    const ServerReply_s reply{data + 1, int32_t(size - 1), 200};
    const int32_t code = GetServerReplyCode(type, reply);
    const std::string message = GetServerReplyMessage(type, code, 1);
    Check(message.empty() == (code == 0));
    for (const ServerChallenge_s& c : ReadChallengeList(reply))
        Check(c.challenger.find('\n') == std::string::npos);
    for (const ServerGame_s& g : ReadGamesList(reply))
        Check(g.gameName.find('\n') == std::string::npos);
    (void)GetCompletedGameText(ServerFieldFloat(std::string(reinterpret_cast<const char*>(data), size)), "a",
                               "s");

    const ServerSettings_s s = ReadServerSettings(data, size);
    Check(IsValidServerAddress(s.serverAddress));
    Check(IsValidServicePath(s.servicePath));

    ResetChallengeOptions();
    UnpackGameOptions(std::string(reinterpret_cast<const char*>(data), size));
    const int32_t bonus = gDefaultOptions.words[kOptionBlockGlobal][kOptSovietBonus];
    const int32_t level = gDefaultOptions.words[kOptionBlockGlobal][kOptDifficulty];
    Check(bonus >= 0 && bonus <= 2);
    Check(level >= kDifficultyCustom && level < kDifficultyLevels);
    const std::string packed = PackGameOptions();
    UnpackGameOptions(packed);
    Check(PackGameOptions() == packed);
    return 0;
}
