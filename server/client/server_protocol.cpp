/*
 * Turns game-service replies into codes, messages and list records, and values into the text that
 * requests carry; nothing here sends or receives. A caller passes a reply to GetServerReplyCode,
 * turns that code into a message with GetServerReplyMessage, and for a list request then reads the
 * records. ReadList skips the code, cuts the rest into lines, splits each one at its commas and
 * gives the fields to a record reader, which converts them one by one. The code and the
 * whole-number fields go through the same integer reader. Nothing is kept between calls; the
 * tables are constant.
 */
#include "server/client/server_protocol.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Indexed directly by ServerRequest_e, so the rows must stay in the enum's order. The flag is true
// for a request sent as a POST.
const ServerRequestInfo_s kRequests[kServerRequestTypes] = {
    {false, "/register.php", "... Registering ...", "Register failure"},
    {false, "/auth.php", "... verifying ...", "Login Failure"},
    {true, "/upload_instance.php", "... sending ... ", "Upload File failure"},
    {false, "/download_instance.php", "... reading ...", "Download Game failure"},
    {true, "/issue_challenge.php", "... writing ...", "Create Challenge failure"},
    {false, "/cancel_challenge.php", "... Waiting ...", "Cancel Challenge failure"},
    {false, "/list_challenges.php", "... Waiting ...", "Query Challenges failure"},
    {false, "/accept_challenge.php", "... Waiting ...", "Accept Challenge failure"},
    {false, "/games_list.php", "... waiting ...", "List Games failure"},
};

struct CodeText_s {
    int32_t type;
    int32_t code;
    const char* text;
};

// Searched by type and code together, since one number can need its own row under several types.
// Pairs without a row get the generic text in GetServerReplyMessage. In the "activated" text, \x92
// is the Windows-1252 apostrophe; a hex escape runs on through any hex digits, so a letter a to f
// straight after it would be swallowed.
const CodeText_s kCodeTexts[] = {
    {kRequestRegister, 1, "Transferred not enough data"},
    {kRequestRegister, 7, "Login already exists"},
    {kRequestRegister, 8, "Login string is invalid"},
    {kRequestRegister, 12, "Email already exists"},
    {kRequestRegister, 13, "Email is invalid"},
    {kRequestRegister, 14, "Password must be greater than 3 characters"},
    {kRequestRegister, 15, "The error"},
    {kRequestRegister, 20, "Game url is undefined."},
    {kRequestRegister, 21, "Game url is non-existent."},
    {kRequestLogin, 1, "Transferred not enough data"},
    {kRequestLogin, 9, "Login isn\x92t activated"},
    {kRequestLogin, 10, "Authorization failed"},
    {kRequestLogin, 15, "The error"},
    {kRequestLogin, 20, "Game url is undefined."},
    {kRequestLogin, 21, "Game url is non-existent."},
    {kRequestIssueChallenge, 25, "Too many Open Challenges (limit is 10 )"},
    {kRequestAcceptChallenge, 26, "Too many challenges accepted in one day (limit is 5)"},
    {kRequestAcceptChallenge, 27, "Too many challenges and games in progress (limit is 20)"},
    {kRequestAcceptChallenge, 34, "Incorrect password"},
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The integer at the start of text after blanks, as a stream reads it; false without digits.
bool ReadLeadingInt(std::string_view text, size_t& at, int32_t& value) {
    // Blanks include line breaks, so a number on a later line is still found. On failure the
    // caller's position may have moved past the blanks, but value is untouched.
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    size_t p = at;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p]))) return false;
    int64_t v = 0;
    // The sum is held at 2147483648, one above INT32_MAX, so a long run of digits cannot overflow
    // the 64-bit value. The extra one lets "-2147483648" come out exact, while "2147483648" is
    // clamped to 2147483647.
    for (; p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])); ++p)
        v = std::min<int64_t>(v * 10 + (text[p] - '0'), int64_t(INT32_MAX) + 1);
    v = negative ? -v : v;
    value = int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    at = p;
    return true;
}

bool IsSuccessStatus(int32_t status) {
    return status >= 200 && status <= 299;
}

// The reply text after the code, cut into lines at line feeds.
template <class Record, class Reader>
std::vector<Record> ReadList(const ServerReply_s& reply, int minFields, Reader read) {
    std::vector<Record> out;
    if (!reply.data || reply.size <= 0) return out;
    std::string_view text(reinterpret_cast<const char*>(reply.data), size_t(reply.size));
    size_t at = 0;
    int32_t code = 0;
    // Leaves the position just after the code's digits, so the loop starts with the rest of the
    // code's own line. The code's value is not looked at: lines are read whatever it says, and the
    // caller has to check for success first.
    if (!ReadLeadingInt(text, at, code)) return out;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After a code line "0\r\n" the remainder is a lone "\r", which is dropped here, as are
        // blank lines.
        if (line.size() > 2) {
            std::vector<std::string> fields = SplitCsvLine(line);
            Record r;
            if (int(fields.size()) >= minFields && read(fields, r)) out.push_back(std::move(r));
        }
        // The last line may lack a line feed. Leaving here also keeps the next start from passing
        // the end of the text, where substr would throw.
        if (end >= text.size()) break;
        at = end + 1;
    }
    return out;
}

} // namespace

const ServerRequestInfo_s& GetServerRequestInfo(int32_t type) {
    return kRequests[type >= 0 && type < kServerRequestTypes ? type : 0];
}

std::string EncodeQueryValue(std::string_view value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // Without the unsigned type a byte above 127 could be negative, which isalnum does not
        // accept and which would index outside kHex. Byte 0xE9 becomes "%E9", and "a&b" becomes
        // "a%26b", so a value cannot split the query.
        auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false, endedWithComma = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(std::move(field));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // field is gathered.
            field.clear();
            endedWithComma = true;
        } else {
            field += c;
            endedWithComma = false;
        }
    }
    if (endedWithComma || !field.empty()) fields.push_back(std::move(field));
    return fields;
}

int32_t ServerFieldInt(const std::string& field) {
    size_t at = 0;
    int32_t value = 0;
    // A result of 0 can mean either a real zero or no number. Text after the digits is ignored:
    // "12abc" reads as 12.
    return ReadLeadingInt(field, at, value) ? value : 0;
}

float ServerFieldFloat(const std::string& field) {
    size_t at = 0;
    while (at < field.size() && IsBlank(field[at]))
        ++at;
    size_t p = at;
    if (p < field.size() && (field[p] == '+' || field[p] == '-')) ++p;
    // Only a number as a stream reads one: no "inf", "nan" or hexadecimal forms.
    if (p >= field.size() || !(std::isdigit(static_cast<unsigned char>(field[p])) || field[p] == '.'))
        return 0.0f;
    // strtof would take "0x10" as 16, so the prefix is refused first.
    if (field.compare(p, 2, "0x") == 0 || field.compare(p, 2, "0X") == 0) return 0.0f;
    // strtof sets errno only on a range error and never clears it, so an old ERANGE would
    // otherwise turn a good value into 0.
    errno = 0;
    const float v = std::strtof(field.c_str() + at, nullptr);
    return errno == ERANGE ? 0.0f : v;
}

bool ServerFieldBool(const std::string& field) {
    return field == "1";
}

bool ReadChallengeFields(const std::vector<std::string>& f, ServerChallenge_s& out) {
    // Checked before anything is written, so a short line leaves the record as it was. The count
    // must stay above the highest index used below; extra columns are ignored.
    if (int(f.size()) < kChallengeFields) return false;
    out.id = ServerFieldInt(f[0]);
    out.challenger = f[1];
    out.challengerSide = ServerFieldInt(f[2]);
    out.number3 = ServerFieldInt(f[3]);
    out.gameName = f[4];
    out.text5 = f[5];
    out.hasPassword = ServerFieldBool(f[6]);
    out.number7 = ServerFieldInt(f[7]);
    out.text8 = f[8];
    out.number9 = ServerFieldInt(f[9]);
    out.flag10 = ServerFieldBool(f[10]);
    out.miscData = f[11];
    return true;
}

bool ReadGameFields(const std::vector<std::string>& f, ServerGame_s& out) {
    // The same guard as for a challenge, here covering indexes 0 to 20.
    if (int(f.size()) < kGameFields) return false;
    out.id = ServerFieldInt(f[0]);
    out.number1 = ServerFieldInt(f[1]);
    out.playerToMove = f[2];
    out.axisPlayer = f[3];
    out.sovietPlayer = f[4];
    out.number5 = ServerFieldInt(f[5]);
    out.gameName = f[6];
    out.text7 = f[7];
    out.text8 = f[8];
    out.gameOver = ServerFieldBool(f[9]);
    out.player1Losses = ServerFieldFloat(f[10]);
    out.player2Losses = ServerFieldFloat(f[11]);
    out.flag12 = ServerFieldBool(f[12]);
    out.text13 = f[13];
    out.text14 = f[14];
    out.text15 = f[15];
    out.tipText = f[16];
    out.resigned = ServerFieldBool(f[17]);
    out.flag18 = ServerFieldBool(f[18]);
    out.number19 = ServerFieldInt(f[19]);
    out.number20 = ServerFieldInt(f[20]);
    return true;
}

int32_t GetServerReplyCode(int32_t type, const ServerReply_s& reply) {
    // Comes before the download rule, so an error page with status 404 or an empty body is never
    // taken for a game file.
    if (!reply.data || reply.size <= 0 || !IsSuccessStatus(reply.status)) return kServerCodeNoReply;
    // A download of any size but one byte is the game file, whatever it
    // holds; a single byte is its code, read as any other reply's.
    if (type == kRequestDownloadGame && reply.size != 1) return 0;
    std::string_view text(reinterpret_cast<const char*>(reply.data), size_t(reply.size));
    size_t at = 0;
    int32_t code = 0;
    return ReadLeadingInt(text, at, code) ? code : kServerCodeNoReply;
}

std::string GetServerReplyMessage(int32_t type, int32_t code, int32_t uploadAttempt) {
    if (code == 0) return "";
    // A first attempt answered with 23 gives "Upload File failure : Error [23]"; from the second
    // on it gives an empty text, which stands for success.
    if (type == kRequestUploadTurn && code == kServerCodeRetriedUpload && uploadAttempt >= 2) return "";
    for (const CodeText_s& row : kCodeTexts)
        if (row.type == type && row.code == code) return row.text;
    return std::string(GetServerRequestInfo(type).failureName) + " : Error [" + std::to_string(code) + "]";
}

std::vector<ServerChallenge_s> ReadChallengeList(const ServerReply_s& reply) {
    // An empty list can mean no challenges, no readable code or only short lines; the result does
    // not tell which.
    return ReadList<ServerChallenge_s>(reply, kChallengeFields, ReadChallengeFields);
}

std::vector<ServerGame_s> ReadGamesList(const ServerReply_s& reply) {
    return ReadList<ServerGame_s>(reply, kGameFields, ReadGameFields);
}

// In each row the two loss texts add up to 1 and the score is the second one times 100: level 2
// gives 0.1, 0.9 and 90. Unknown levels share the even row of level 4.
ServerResultTexts_s GetServerResultTexts(int32_t level) {
    switch (level) {
    case 1:
        return {"0.0", "1.0", "100"};
    case 2:
        return {"0.1", "0.9", "90"};
    case 3:
        return {"0.3", "0.7", "70"};
    case 4:
        return {"0.5", "0.5", "50"};
    case 5:
        return {"1.0", "0.0", "0"};
    case 6:
        return {"0.9", "0.1", "10"};
    case 7:
        return {"0.7", "0.3", "30"};
    default:
        return {"0.5", "0.5", "50"};
    }
}

std::string GetCompletedGameText(float x, const std::string& axis, const std::string& soviet) {
    std::string result;
    // The limits are strict and the stored values lie on them, so an equal value falls to the next
    // branch: "1.0" is Decisive, "0.9" Major, "0.7" Minor and "0.5" a Draw. The f suffix matters,
    // because a value parsed as float equals 0.9f but not the double 0.9.
    if (x > 0.9f)
        result = "Axis [" + axis + "] Decisive Victory";
    else if (x > 0.7f)
        result = "Axis [" + axis + "] Major Victory";
    else if (x > 0.5f)
        result = "Axis [" + axis + "] Minor Victory";
    else if (x > 0.3f)
        result = "Draw";
    else if (x > 0.1f)
        result = "Soviet [" + soviet + "] Decisive Victory";
    else if (x > 0.0f)
        result = "Soviet [" + soviet + "] Major Victory";
    else
        result = "Soviet [" + soviet + "] Minor Victory";
    return "Completed : " + result;
}
