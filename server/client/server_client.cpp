/*
 * Carries the player's account and games between the program and the game server over HTTP. Each
 * Request method builds a query and hands it to SendServerGet or SendServerPost, which check the
 * address, start the network queue, number the request and wait in a dialog through Await.
 * HandleReply keeps the reply's bytes in replyData, turns them into a message or a list, and the
 * Request method empties the buffer at the end. Loading and saving the account splits it in two:
 * login and email go to a small fixed-layout file, the password to the credential store or,
 * failing that, to gRunStore.
 */
#include "server/client/server_client.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include <sys/stat.h>

#include "engine/files/data_path.h"
#include "engine/text/text_conv.h"
#include "engine/files/text_reader.h"
#include "engine/core/trace.h"
#include "engine/text/utf.h"
#include "platform/sys/files.h"
#include "platform/sys/password_hash.h"
#include "server/client/credential_store.h"
#include "server/client/wait_dialog.h"
#include "server/net/net_queue.h"
#include "state/settings/preferences.h"

ServerClient_c* gServerClient = nullptr;

namespace {

constexpr int kSettingChars = 255; // a longer value keeps its default
constexpr int kDataFolderKey = 0;  // dat/
constexpr int32_t kLeastTimeoutMs = 1000;
constexpr int32_t kMostTimeoutMs = 600000;

// The outcome of the last attempt to file a password, true until one fails; lookups leave it
// alone.
bool gStoreAnswered = true;
bool gStoreNoticeGiven = false;
void (*gNoticeHook)(const char*) = nullptr;
// Where the password stays for this run when no credential store answers.
MemoryCredentialStore_c gRunStore;

bool HasControlChar(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters
        // without this cast.
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
}

// Takes one line of the settings file as a name and a value. A line with the wrong field count, an
// unknown name or a bad value is dropped by itself, so that setting keeps what it had; a later
// good line with the same name replaces an earlier one.
void ReadSettingLine(EngTextReader_c& reader) {
    auto* settings = static_cast<ServerSettings_s*>(reader.Context());
    if (reader.FieldCount() != 2) return;
    const std::u16string name = reader.FieldText(0, true);
    bool ok = false;
    const std::string value = EngUtf16ToUtf8(reader.FieldText(1, true), &ok);
    if (!ok || value.size() > size_t(kSettingChars)) return;
    if (name == u"host") {
        if (IsValidServerAddress(value)) settings->serverAddress = value;
    } else if (name == u"url") {
        if (IsValidServicePath(value)) settings->servicePath = value;
    } else if (name == u"cafile") {
        if (!value.empty() && !HasControlChar(value)) settings->caFile = value;
    } else if (name == u"connect_timeout" || name == u"stall_timeout" || name == u"request_timeout") {
        const int32_t ms = ServerFieldInt(value);
        // The limits themselves are accepted: 1000 and 600000 pass, while 999 leaves the timeout
        // as it was.
        if (ms < kLeastTimeoutMs || ms > kMostTimeoutMs) return;
        (name == u"connect_timeout" ? settings->connectTimeoutMs
         : name == u"stall_timeout" ? settings->stallTimeoutMs
                                    : settings->requestTimeoutMs) = ms;
    } else if (name == u"password_in_clear") {
        // Only the exact text "1" switches this on; another value, such as "true", switches it
        // off.
        settings->passwordInClear = value == "1";
    }
}

void IgnoreSettingError(EngTextReader_c&) {}

// A 32-byte field's text: up to its first NUL, never beyond the field.
std::string FieldText(const uint8_t* field) {
    size_t n = 0;
    while (n < size_t(kAccountFieldBytes) && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

// The text and a NUL when the field has room for it; the rest zero.
void PutField(uint8_t* field, const std::string& text) {
    std::memset(field, 0, kAccountFieldBytes);
    // A text longer than the field is cut. One that fills it exactly has no closing NUL, which is
    // why FieldText also stops at the field's end.
    std::memcpy(field, text.data(), std::min(text.size(), size_t(kAccountFieldBytes)));
}

// Makes the folder if needed, then writes the image through a durable file. The mode is narrowed
// before the first byte is written, so the content doesn't sit under wider permissions even
// briefly.
bool WriteAccountImage(const uint8_t* image) {
    const std::string path = BuildAccountFilePath();
    if (path.empty()) return false;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && !SysMakeDirs(path.substr(0, slash))) return false;
    SysDurableFile_c file;
    if (!file.Open(path)) return false;
    // Only the player reads the account, whatever the umask allows.
    if (::fchmod(file.Fd(), S_IRUSR | S_IWUSR) != 0) return false;
    return file.Write(image, kAccountFileBytes) && file.Commit();
}

void StorePassword(const ServerAccount_s& account) {
    // Entries are filed by login, so without one there is nothing to file under.
    if (account.login.empty()) return;
    CredentialStore_c& store = GetCredentialStore();
    gStoreAnswered = store.Available() && store.Store(account.login, account.password);
    if (gStoreAnswered) return;
    // Runs only when the store was unavailable or refused. An empty password then removes the
    // login's entry from gRunStore too.
    gRunStore.Store(account.login, account.password);
    // The notice is spent only when a hook receives it, so a hook installed later still gets its
    // first one. Removing a password gives no notice, since nothing is lost at exit.
    if (!gStoreNoticeGiven && !account.password.empty() && gNoticeHook) {
        gStoreNoticeGiven = true;
        gNoticeHook(kNoPasswordStoreText);
    }
}

// The credential store is asked first; gRunStore then covers a password that could not be filed
// there during this run.
bool LookupPassword(const std::string& login, std::string& password) {
    CredentialStore_c& store = GetCredentialStore();
    if (store.Available() && store.Lookup(login, password)) return true;
    return gRunStore.Lookup(login, password);
}

// The key brings its own separator and equals sign, as in "&login="; only the value is encoded.
std::string Query(const char* key, const std::string& value) {
    return std::string(key) + EncodeQueryValue(value);
}

// The first key's "&" goes out as "?".
std::string FirstKeyAsQuestion(std::string query) {
    if (!query.empty() && query[0] == '&') query[0] = '?';
    return query;
}

// A URL or path for a message: the script without its query.
std::string ShownWithoutQuery(const std::string& text) {
    const size_t q = text.find('?');
    return q == std::string::npos ? text : text.substr(0, q) + "?...";
}

// An empty file is refused like an unreadable one, so the upload and issue requests stop before
// anything is sent.
bool ReadBody(const std::string& file, int32_t type, std::vector<uint8_t>& body, std::string& error) {
    if (SysReadWholeFile(file, body) && !body.empty()) return true;
    error = std::string(GetServerRequestInfo(type).failureName) + " : the game file cannot be read";
    return false;
}

} // namespace

bool IsValidServerAddress(const std::string& a) {
    std::string rest;
    if (a.rfind("https://", 0) == 0)
        rest = a.substr(8);
    else if (a.rfind("http://", 0) == 0)
        rest = a.substr(7);
    else
        return false;
    // A name (with a port perhaps) and the closing "/", nothing after it.
    if (rest.size() < 2 || rest.back() != '/') return false;
    rest.pop_back();
    // Slash, question mark and "@" are outside this set, so no path, query or user name can slip
    // in with the host. Colon and brackets are there for a port and for IPv6 literals.
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
               c == ']';
    });
}

// Judges the text alone and resolves no name, so another host name that happens to point at this
// machine is not accepted. PlainHttpRefusal relies on this to allow unencrypted traffic that stays
// local.
bool IsLoopbackServerAddress(const std::string& a) {
    const size_t start = a.find("://");
    if (start == std::string::npos) return false;
    std::string host = a.substr(start + 3, a.find('/', start + 3) - start - 3);
    if (!host.empty() && host[0] == '[')
        return host.compare(0, 5, "[::1]") == 0 && (host.size() == 5 || host[5] == ':');
    host = host.substr(0, host.find(':'));
    std::transform(host.begin(), host.end(), host.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    if (host == "localhost") return true;
    // 127.0.0.0/8 written as four decimal numbers of at most 255.
    int parts = 0;
    size_t at = 0;
    while (at <= host.size()) {
        size_t end = host.find('.', at);
        if (end == std::string::npos) end = host.size();
        const std::string part = host.substr(at, end - at);
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(part) > 255 || (parts == 0 && std::stoi(part) != 127))
            return false;
        ++parts;
        at = end + 1;
    }
    return parts == 4;
}

// An empty result means the address may be used. Otherwise the text is the error shown to the
// player, and the request is not sent.
std::string PlainHttpRefusal(const ServerSettings_s& settings, const std::string& address) {
    if (address.rfind("http://", 0) != 0 || IsLoopbackServerAddress(address) || settings.passwordInClear)
        return "";
    return "The server address " + address +
           " is not encrypted (http://): the password would travel in clear, readable on the way. Use an "
           "https:// address, or add password_in_clear(1) to dat/server.txt to send it in clear all the "
           "same.";
}

// The path is put straight behind an address that already ends in "/", so it must not begin with
// one. A "?" or "#" inside would end the path early and push the script name into the query or
// fragment.
bool IsValidServicePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    if (p.find("..") != std::string::npos || p.find_first_of("?#\\ ") != std::string::npos) return false;
    return !HasControlChar(p);
}

// Begins with the defaults and lets ReadSettingLine overwrite single fields, so an empty or partly
// wrong file still gives usable settings. The reader works on the local object through its context
// pointer.
ServerSettings_s ReadServerSettings(const uint8_t* bytes, size_t size) {
    ServerSettings_s settings;
    EngTextReader_c reader;
    reader.SetContext(&settings);
    reader.SetLineCallback(ReadSettingLine);
    reader.SetErrorCallback(IgnoreSettingError);
    reader.ReadBytes(u"server.txt", bytes, size);
    return settings;
}

// The result tells whether the narrow text has as many bytes as units were typed, counting at most
// kAccountTextChars of them. A null input counts as zero units.
bool NarrowTypedServerText(const char16_t* typed, std::string& out) {
    char narrow[kAccountTextChars + 1] = {};
    EngNarrowInto(typed, narrow, kAccountTextChars);
    out = narrow;
    size_t length = 0;
    while (typed && length < size_t(kAccountTextChars) && typed[length])
        ++length;
    // The text typed may be a password, so the stack copy is wiped once out holds it.
    SysWipe(narrow, sizeof narrow);
    return out.size() == length;
}

// An empty string means the save folder gave no path; LoadAccount and WriteAccountImage both test
// for it.
std::string BuildAccountFilePath() {
    char16_t path[kEngPathChars];
    if (!EngDataPathFromPart(path, kSaveFolderKey, true, kAccountFileName)) return "";
    return EngPathToUtf8(path);
}

// Fills the account from a file of fixed 32-byte fields: login at 0, password at 32, email at 64.
// A missing file or one of another size leaves the account blank. This is no pure read, since it
// may rewrite the file and pass a password on to the store.
void LoadAccount(ServerAccount_s& account) {
    account = ServerAccount_s{};
    const std::string path = BuildAccountFilePath();
    std::vector<uint8_t> bytes;
    if (!path.empty() && SysFileSize(path) == kAccountFileBytes && SysReadWholeFile(path, bytes) &&
        bytes.size() == size_t(kAccountFileBytes)) {
        std::memcpy(account.image, bytes.data(), kAccountFileBytes);
        account.login = FieldText(account.image);
        account.email = FieldText(account.image + 2 * kAccountFieldBytes);
    }
    const std::string legacy = FieldText(account.image + kAccountFieldBytes);
    if (!legacy.empty()) {
        // An earlier version kept the password here in the clear: move it out now.
        account.password = legacy;
        // Files the password by way of StorePassword and rebuilds the image with that field zero,
        // so the next load takes the lookup path below.
        SaveAccount(account);
        return;
    }
    std::string stored;
    if (!account.login.empty() && LookupPassword(account.login, stored)) account.password = stored;
    // Bytes after a NUL in the password field are no password, but they may be
    // the rest of one: the field is written as zeros at once all the same,
    // leaving the store as it is.
    uint8_t* field = account.image + kAccountFieldBytes;
    if (std::any_of(field, field + kAccountFieldBytes, [](uint8_t b) { return b != 0; })) {
        std::memset(field, 0, kAccountFieldBytes);
        // SaveAccount would be wrong here: if the lookup found nothing, it would pass on an empty
        // password, which deletes the store's entry.
        WriteAccountImage(account.image);
    }
}

// Rebuilds the image from the texts; the password field is skipped and stays zero from the memset.
// The result speaks only for the file: a password the store refused shows up in
// IsPasswordStoreAvailable instead.
bool SaveAccount(ServerAccount_s& account) {
    std::memset(account.image, 0, sizeof account.image);
    PutField(account.image, account.login);
    PutField(account.image + 2 * kAccountFieldBytes, account.email);
    StorePassword(account);
    return WriteAccountImage(account.image);
}

// Reports the last save without asking the store again, so it is true before the first save.
bool IsPasswordStoreAvailable() {
    return gStoreAnswered;
}

void SetServerNoticeHook(void (*notice)(const char* text)) {
    gNoticeHook = notice;
}

// Also drops the passwords held in gRunStore, which have no other copy here if the store refused
// them.
void ResetServerRunState() {
    gStoreAnswered = true;
    gStoreNoticeGiven = false;
    gRunStore = MemoryCredentialStore_c{};
}

std::string BuildRegisterQuery(const ServerAccount_s& a) {
    // With no email, the address is formed from the login: "anna" becomes "anna@" and the
    // placeholder domain.
    const std::string email = a.email.empty() ? a.login + "@" + kPlaceholderMailDomain : a.email;
    return FirstKeyAsQuestion(Query("&login=", a.login) + Query("&password=", a.password) +
                              Query("&email=", email));
}

std::string BuildLoginQuery(const ServerAccount_s& a) {
    return FirstKeyAsQuestion(Query("&login=", a.login) + Query("&password=", a.password));
}

// Instance 7, turn 3 for "bob" begins "?GameInstanceID=7&PlayerToUserName=bob&TurnNo=3&GameOver=0"
// and goes straight on to the score. The losses and the Resigned flag are added only when the game
// is over, so a resignation without gameOver is not reported in the query.
std::string BuildUploadQuery(int32_t instance, const std::string& playerTo, int32_t turnNo, bool gameOver,
                             bool resigned, int32_t victoryLevel, size_t fileSize) {
    const ServerResultTexts_s r = GetServerResultTexts(victoryLevel);
    std::string q = "?GameInstanceID=" + std::to_string(instance) + Query("&PlayerToUserName=", playerTo) +
                    "&TurnNo=" + std::to_string(turnNo) + "&GameOver=" + (gameOver ? "1" : "0");
    if (gameOver)
        q += std::string("&Player1Losses=") + r.player1Losses + "&Player2Losses=" + r.player2Losses +
             "&Resigned=" + (resigned ? "1" : "0");
    q += std::string("&ScorePlayer1=") + r.score +
         "&AccepterArmyName=none&FileSize=" + std::to_string(fileSize);
    return q;
}

std::string BuildIssueQuery(const std::string& name, int32_t side, int32_t firstPlayerSide,
                            const std::string& password, const std::string& options) {
    std::string q = Query("?GameName=", name) + "&ChallengerSide=" + std::to_string(side) +
                    "&FirstPlayerSide=" + std::to_string(firstPlayerSide);
    // An empty password leaves the key out altogether rather than sending it blank;
    // BuildAcceptQuery does the same.
    if (!password.empty()) q += Query("&ChallengePassword=", password);
    return q + "&ProductID=0&ArmyName=None&ArmyPoints=0&ShowName=0" + Query("&MiscData=", options);
}

std::string BuildAcceptQuery(int32_t id, const std::string& password) {
    std::string q = "?ChallengeID=" + std::to_string(id);
    if (!password.empty()) q += Query("&ChallengePassword=", password);
    return q;
}

ServerClient_c::ServerClient_c() {
    LoadServerSettings();
}

void ServerClient_c::LoadServerSettings() {
    // Resetting first means that a reload with the file gone returns to the defaults instead of
    // keeping old values.
    settings = ServerSettings_s{};
    char16_t path[kEngPathChars];
    std::vector<uint8_t> bytes;
    if (EngDataPathFromPart(path, kDataFolderKey, true, kServerSettingsFile) &&
        SysReadWholeFile(EngPathToUtf8(path), bytes, int64_t(1) << 20))
        settings = ReadServerSettings(bytes.data(), bytes.size());
    // Requests are built from these two copies, while the timeouts, the CA file and the
    // clear-password flag are read from settings.
    serverAddress = settings.serverAddress;
    servicePath = settings.servicePath;
}

std::string ServerClient_c::BuildGetUrl(int32_t type, const std::string& query) const {
    return serverAddress + servicePath + GetServerRequestInfo(type).script + query;
}

// The host travels separately for a POST, so the path needs its own leading slash. SendServerPost
// strips it again when it joins both parts for display.
std::string ServerClient_c::BuildPostPath(int32_t type, const std::string& query) const {
    return "/" + servicePath + GetServerRequestInfo(type).script + query;
}

std::string ServerClient_c::PostHost() const {
    return serverAddress;
}

// The low four bits hold the request type and the rest a running number: sequence 5 with type 3
// gives 83. The mask keeps 26 bits, so the shifted value stays a positive int32 and the sequence
// wraps to 0. A type above 15 would spill into the sequence bits.
int32_t ServerClient_c::NextRequestId(int32_t type) {
    nextSequence_ = (nextSequence_ + 1) & 0x3FFFFFF;
    return (nextSequence_ << 4) | type;
}

bool ServerClient_c::StartQueue(std::string& error) {
    // Options are handed over only before the start, so settings reloaded while the queue runs do
    // not reach it from here.
    if (!IsNetQueueStarted()) {
        NetQueueOptions_s options;
        options.caFile = settings.caFile;
        options.connectTimeoutMs = settings.connectTimeoutMs;
        options.stallTimeoutMs = settings.stallTimeoutMs;
        options.deadlineMs = settings.requestTimeoutMs;
        SetNetQueueOptions(options);
        StartNetQueue();
    }
    if (IsNetQueueStarted()) return true;
    error = "No valid internet found";
    return false;
}

// Second half of both send methods: reports a request the queue refused, or waits for the reply.
// The trace goes through RedactNetSecrets and the error drops the query, because queries can carry
// passwords.
bool ServerClient_c::Await(int32_t type, bool queued, const std::string& shown, std::string& error) {
    EngTrace("Server request %d: %s", int(type), RedactNetSecrets(shown).c_str());
    if (!queued) {
        error = "Trying to send a URL which is too long:\n" + ShownWithoutQuery(shown);
        return false;
    }
    RunServerWaitDialog(type, GetServerRequestInfo(type).waitText, error);
    // Success is read from the text alone. This works because CheckPlainHttp has already assigned
    // an empty string to error, so a leftover from an earlier call can't count as a failure.
    return error.empty();
}

bool ServerClient_c::CheckPlainHttp(std::string& error) const {
    error = PlainHttpRefusal(settings, serverAddress);
    return error.empty();
}

bool ServerClient_c::SendServerGet(int32_t type, const std::string& url, std::string& error) {
    replyData.clear();
    // The address is checked first, so a refused one neither starts the queue nor uses up a
    // request number.
    if (!CheckPlainHttp(error) || !StartQueue(error)) return false;
    awaitedRequestId = NextRequestId(type);
    return Await(type, QueueGetRequest(ownerKey, url.c_str(), awaitedRequestId), url, error);
}

bool ServerClient_c::SendServerPost(int32_t type, const std::string& path, const std::vector<uint8_t>& body,
                                    std::string& error) {
    replyData.clear();
    if (!CheckPlainHttp(error) || !StartQueue(error)) return false;
    // The number is recorded before queueing, so it is in place before a reply can come in.
    awaitedRequestId = NextRequestId(type);
    const bool queued = QueuePostRequest(body.data(), uint32_t(body.size()), ownerKey, PostHost().c_str(),
                                         path.c_str(), awaitedRequestId);
    return Await(type, queued, serverAddress + path.substr(1), error);
}

int32_t ServerClient_c::HandleReply(const uint8_t* data, int32_t size, int32_t status, std::string& message) {
    // Null data or a negative size gives an empty reply instead of an invalid range.
    replyData.assign(data, data + std::max<int32_t>(0, data ? size : 0));
    replyStatus = status;
    const int32_t type = awaitedType;
    // This view points into replyData, so the buffer must not change until the code and the lists
    // have been read.
    const ServerReply_s reply{replyData.data(), int32_t(replyData.size()), status};
    const int32_t code = GetServerReplyCode(type, reply);
    message = GetServerReplyMessage(type, code, uploadAttempts);
    // The lists are replaced only on success; after a failed refresh the previous one remains.
    if (message.empty() && type == kRequestChallengeList) challenges = ReadChallengeList(reply);
    if (message.empty() && type == kRequestGamesList) games = ReadGamesList(reply);
    return message.empty() ? kWaitOk : kWaitFailed;
}

bool ServerClient_c::RequestRegister(std::string& error) {
    const bool ok =
        SendServerGet(kRequestRegister, BuildGetUrl(kRequestRegister, BuildRegisterQuery(account)), error);
    // The outcome is already in ok and error, so the reply's bytes are not kept until the next
    // request.
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestLogin(std::string& error) {
    const bool ok = SendServerGet(kRequestLogin, BuildGetUrl(kRequestLogin, BuildLoginQuery(account)), error);
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestUploadTurn(int32_t instance, const std::string& file, bool turnEnd, bool gameOver,
                                       bool resigned, int32_t turnNo, int32_t victoryLevel,
                                       std::string& error) {
    std::vector<uint8_t> body;
    if (!ReadBody(file, kRequestUploadTurn, body, error)) return false;
    // A finished turn goes to the opponent. A save in mid-turn, or a resignation even at turn end,
    // is addressed to the player's own name.
    const std::string& to = turnEnd && !resigned ? opponentName : myName;
    const std::string query =
        BuildUploadQuery(instance, to, turnNo, gameOver, resigned, victoryLevel, body.size());
    const bool ok = SendServerPost(kRequestUploadTurn, BuildPostPath(kRequestUploadTurn, query), body, error);
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestDownloadGame(int32_t instance, const std::string& file, std::string& error) {
    const std::string url = BuildGetUrl(kRequestDownloadGame, "?InstanceID=" + std::to_string(instance));
    bool ok = SendServerGet(kRequestDownloadGame, url, error);
    if (ok) {
        std::string why;
        // The reply itself is the game file, so it has to be written before replyData is cleared.
        // A failed write turns a successful download into a failure with its own message.
        if (!SysWriteFileAtomic(file, replyData.data(), replyData.size(), &why)) {
            error = std::string(GetServerRequestInfo(kRequestDownloadGame).failureName) +
                    " : cannot write '" + file + "': " + why;
            ok = false;
        }
    }
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestIssueChallenge(const std::string& file, const std::string& name, int32_t side,
                                           int32_t firstPlayerSide, const std::string& password,
                                           const std::string& options, std::string& error) {
    std::vector<uint8_t> body;
    if (!ReadBody(file, kRequestIssueChallenge, body, error)) return false;
    const std::string query = BuildIssueQuery(name, side, firstPlayerSide, password, options);
    // The whole game file is the body; the challenge's name, sides, password and options travel in
    // the query.
    const bool ok =
        SendServerPost(kRequestIssueChallenge, BuildPostPath(kRequestIssueChallenge, query), body, error);
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestCancelChallenge(int32_t id, std::string& error) {
    const std::string url = BuildGetUrl(kRequestCancelChallenge, "?ChallengeID=" + std::to_string(id));
    const bool ok = SendServerGet(kRequestCancelChallenge, url, error);
    replyData.clear();
    return ok;
}

// The result arrives in challenges, filled by HandleReply during the wait, so clearing replyData
// loses nothing. RequestGamesList works the same way with games.
bool ServerClient_c::RequestChallengeList(std::string& error) {
    const bool ok = SendServerGet(kRequestChallengeList, BuildGetUrl(kRequestChallengeList, ""), error);
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestAcceptChallenge(int32_t id, const std::string& password, std::string& error) {
    const std::string url = BuildGetUrl(kRequestAcceptChallenge, BuildAcceptQuery(id, password));
    const bool ok = SendServerGet(kRequestAcceptChallenge, url, error);
    replyData.clear();
    return ok;
}

bool ServerClient_c::RequestGamesList(std::string& error) {
    const bool ok = SendServerGet(kRequestGamesList, BuildGetUrl(kRequestGamesList, ""), error);
    replyData.clear();
    return ok;
}

// The client is made on first use, and its constructor reads the settings file then. Nothing here
// deletes it, so the reference stays usable.
ServerClient_c& GetServerClient() {
    if (!gServerClient) gServerClient = new ServerClient_c;
    return *gServerClient;
}

// Reads the account from disk again each time, replacing unsaved changes in the client's copy.
// Without a stored login the screen mode is 0, otherwise 2.
void OpenMultiplayer() {
    ServerClient_c& client = GetServerClient();
    ServerAccount_s fresh;
    LoadAccount(fresh);
    client.account = fresh;
    client.loginScreenMode = client.account.login.empty() ? 0 : 2;
}
