#pragma once
// The game service's protocol as this client speaks it: the nine requests
// with their scripts, wait texts and failure names, the query encoding, the
// reply codes and their messages, the two list records and the stored
// result of a finished game. Texts here are 8-bit (Windows-1252), as the
// service sends and keeps them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum ServerRequest_e : int32_t {
    kRequestRegister = 0,
    kRequestLogin = 1,
    kRequestUploadTurn = 2,
    kRequestDownloadGame = 3,
    kRequestIssueChallenge = 4,
    kRequestCancelChallenge = 5,
    kRequestChallengeList = 6,
    kRequestAcceptChallenge = 7,
    kRequestGamesList = 8,
};
inline constexpr int32_t kServerRequestTypes = 9;

struct ServerRequestInfo_s {
    bool post;
    const char* script;      // "/register.php", ...
    const char* waitText;    // shown in the wait box while the request runs
    const char* failureName; // "Register failure", ...
};
// The row of a request type; a type outside 0-8 reads as the register row.
const ServerRequestInfo_s& GetServerRequestInfo(int32_t type);

// Codes beside the service's own.
inline constexpr int32_t kServerCodeNoReply = 99;
inline constexpr int32_t kServerCodeRetriedUpload = 23;

// Letters, digits and "-._~" pass; every other byte becomes "%XX".
std::string EncodeQueryValue(std::string_view value);

// One list line cut at commas outside double quotes (the quotes dropped); a
// comma at the end adds an empty last field.
std::vector<std::string> SplitCsvLine(std::string_view line);

// Field readers of the list records: leading blanks, a sign and digits (0
// when the field starts with no number); a bool is the one text "1".
int32_t ServerFieldInt(const std::string& field);
float ServerFieldFloat(const std::string& field);
bool ServerFieldBool(const std::string& field);

inline constexpr int kChallengeFields = 12;
inline constexpr int kGameFields = 21;

struct ServerChallenge_s {
    int32_t id = 0;
    std::string challenger;
    int32_t challengerSide = 0;
    int32_t number3 = 0;
    std::string gameName;
    std::string text5; // the list row's last column
    bool hasPassword = false;
    int32_t number7 = 0;
    std::string text8;
    int32_t number9 = 0;
    bool flag10 = false;
    std::string miscData;
};

struct ServerGame_s {
    int32_t id = 0;
    int32_t number1 = 0;
    std::string playerToMove, axisPlayer, sovietPlayer;
    int32_t number5 = 0;
    std::string gameName, text7, text8;
    bool gameOver = false;
    float player1Losses = 0.0f, player2Losses = 0.0f;
    bool flag12 = false;
    std::string text13, text14, text15;
    std::string tipText;
    bool resigned = false;
    bool flag18 = false;
    int32_t number19 = 0, number20 = 0;
};

// A record from a split line; false (record untouched) when the line has too few fields.
bool ReadChallengeFields(const std::vector<std::string>& fields, ServerChallenge_s& out);
bool ReadGameFields(const std::vector<std::string>& fields, ServerGame_s& out);

// What came back for a request: the bytes (none: no reply) and the HTTP status.
struct ServerReply_s {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    int32_t status = 0;
};

// The code of a reply. No data, a status outside 200-299 or a first token
// that is no integer is no reply (99). A download of any size but one byte
// is the game (0), whatever its bytes; a one-byte download is its code.
int32_t GetServerReplyCode(int32_t type, const ServerReply_s& reply);
// The message of a code: empty for success; the upload's 23 is success from
// the second attempt on.
std::string GetServerReplyMessage(int32_t type, int32_t code, int32_t uploadAttempt);

// The list lines after the code, for the two list requests: lines of more
// than two characters with enough fields become records, in order.
std::vector<ServerChallenge_s> ReadChallengeList(const ServerReply_s& reply);
std::vector<ServerGame_s> ReadGamesList(const ServerReply_s& reply);

// The three upload texts of a victory level (0 or an unknown level: none yet).
struct ServerResultTexts_s {
    const char* player1Losses;
    const char* player2Losses;
    const char* score;
};
ServerResultTexts_s GetServerResultTexts(int32_t victoryLevel);
// "Completed : " and the result read back from a stored player2Losses.
std::string GetCompletedGameText(float player2Losses, const std::string& axisPlayer,
                                 const std::string& sovietPlayer);
