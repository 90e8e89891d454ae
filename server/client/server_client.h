#pragma once
// The client of the game service: its settings, the player's account, the
// lists last received and the nine requests. One object per run, made the
// first time Multiplayer is pressed and kept until the program ends.
#include <cstdint>
#include <string>
#include <vector>

#include "server/client/server_protocol.h"

inline constexpr const char* kDefaultServerAddress = "https://orvane.invalid/";
inline constexpr const char* kDefaultServicePath = "PBEM/orvane_pc";
// The e-mail of a registration without one: the login at this domain.
inline constexpr const char* kPlaceholderMailDomain = "orvane.invalid";
inline constexpr const char16_t* kServerSettingsFile = u"server.txt";
inline constexpr const char16_t* kAccountFileName = u"tevServer.dat";
inline constexpr int kAccountFileBytes = 128;
inline constexpr int kAccountFieldBytes = 32;
// The longest login, password or e-mail the prompts take.
inline constexpr int kAccountTextChars = 31;
inline constexpr int32_t kServerOwnerKey = 1;

// Connection settings of dat/server.txt, read once; never written.
struct ServerSettings_s {
    std::string serverAddress = kDefaultServerAddress; // scheme, host (and port), a closing "/"
    std::string servicePath = kDefaultServicePath;     // no "/" at either end
    std::string caFile;                                // an extra CA bundle, or empty
    int32_t connectTimeoutMs = 15000;
    int32_t stallTimeoutMs = 60000;
    int32_t requestTimeoutMs = 60000; // the longest one request may take in all
    // The service's protocol puts the password in the query: over a plain
    // http:// address to another computer it goes out readable by anyone on
    // the way, which only this setting allows.
    bool passwordInClear = false;
};

// The settings file's text: "host(ADDRESS)", "url(PATH)", "cafile(PATH)",
// "connect_timeout(MS)", "stall_timeout(MS)", "request_timeout(MS)" (each
// 1000 to 600000), "password_in_clear(1)". A value that breaks its rule
// keeps the default.
ServerSettings_s ReadServerSettings(const uint8_t* bytes, size_t size);
bool IsValidServerAddress(const std::string& address);
bool IsValidServicePath(const std::string& path);
// True for an address on this computer: "localhost", 127.x.x.x or [::1].
bool IsLoopbackServerAddress(const std::string& address);
// Why no request goes to the address with these settings ("" when they may):
// a plain http:// address of another computer without password_in_clear(1).
std::string PlainHttpRefusal(const ServerSettings_s& settings, const std::string& address);

// A name or password typed by the player, as the account and the service
// keep it: 8-bit text, each character the byte of its code, at most 31
// characters. False when a character has no such byte: the text then ends
// before it, as the game's prompts leave it. The game's prompts and the
// tool's options both come through here.
bool NarrowTypedServerText(const char16_t* typed, std::string& out);

struct ServerAccount_s {
    uint8_t image[kAccountFileBytes] = {};
    std::string login, password, email;
};

// The account file in the save folder; empty when the data folder is unset.
std::string BuildAccountFilePath();
// Reads the account file (a file not exactly 128 bytes gives an empty
// account) and the password from the credential store. A password found in
// the file is moved to the store and the file written again at once.
void LoadAccount(ServerAccount_s& account);
// Writes the login and e-mail (mode 0600, temporary file and rename) and
// files the password in the store. False when the file could not be written.
bool SaveAccount(ServerAccount_s& account);
// False once the store did not answer: the password then lives only in this run.
bool IsPasswordStoreAvailable();
inline constexpr const char* kNoPasswordStoreText =
    "No password store answers: the password is kept until the program ends";
// Told once per run when the password cannot be kept between runs (the
// game's status box, the tool's standard error).
void SetServerNoticeHook(void (*notice)(const char* text));
// Forgets what the client keeps for the run, as at the program's start: the
// passwords kept without a store, whether the store answered and whether the
// notice was given (tests that run the client many times in one process).
void ResetServerRunState();

class ServerClient_c {
  public:
    ServerClient_c();

    int32_t ownerKey = kServerOwnerKey;
    std::string serverAddress, servicePath;
    ServerSettings_s settings;
    ServerAccount_s account;
    std::vector<ServerChallenge_s> challenges;
    std::vector<ServerGame_s> games;
    std::vector<uint8_t> replyData; // the reply of the request just handled
    int32_t replyStatus = 0;
    int32_t awaitedType = -1;
    int32_t awaitedRequestId = -1; // the type and a sequence number: a result of another request is stray
    int32_t loginScreenMode = 0;   // 0 login with the register link, 1 register, 2 login only
    std::string chosenScenario;
    int32_t instanceId = 0;
    std::string myName, opponentName;
    std::string challengePassword;
    int32_t uploadAttempts = 0;

    void LoadServerSettings();

    // Each answers true on success; otherwise false with the message in error.
    bool RequestRegister(std::string& error);
    bool RequestLogin(std::string& error);
    // The game's turn and victory level come from the caller's game state.
    bool RequestUploadTurn(int32_t instance, const std::string& file, bool turnEnd, bool gameOver,
                           bool resigned, int32_t turnNo, int32_t victoryLevel, std::string& error);
    bool RequestDownloadGame(int32_t instance, const std::string& file, std::string& error);
    bool RequestIssueChallenge(const std::string& file, const std::string& name, int32_t side,
                               int32_t firstPlayerSide, const std::string& password,
                               const std::string& options, std::string& error);
    bool RequestCancelChallenge(int32_t id, std::string& error);
    bool RequestChallengeList(std::string& error);
    bool RequestAcceptChallenge(int32_t id, const std::string& password, std::string& error);
    bool RequestGamesList(std::string& error);

    // The URL of a GET and the object path of a POST (both with the query).
    std::string BuildGetUrl(int32_t type, const std::string& query) const;
    std::string BuildPostPath(int32_t type, const std::string& query) const;
    // The scheme, host and port of the server address, for a POST.
    std::string PostHost() const;

    // The awaited result arrived: reads its code and message, fills the
    // lists on a successful list reply. Answers 1 (success) or 3 (failure).
    int32_t HandleReply(const uint8_t* data, int32_t size, int32_t status, std::string& message);

  private:
    int32_t nextSequence_ = 0;
    bool SendServerGet(int32_t type, const std::string& url, std::string& error);
    bool SendServerPost(int32_t type, const std::string& path, const std::vector<uint8_t>& body,
                        std::string& error);
    bool Await(int32_t type, bool queued, const std::string& shown, std::string& error);
    bool StartQueue(std::string& error);
    bool CheckPlainHttp(std::string& error) const;
    int32_t NextRequestId(int32_t type);
};

extern ServerClient_c* gServerClient;
// The one client, made on first use.
ServerClient_c& GetServerClient();

// The Multiplayer button's work before the login screen opens: the client
// made once, the account loaded afresh and the login screen's mode set.
void OpenMultiplayer();

// The query of each request, for the tests and the tool: values encoded,
// keys in the service's order.
std::string BuildRegisterQuery(const ServerAccount_s& account);
std::string BuildLoginQuery(const ServerAccount_s& account);
std::string BuildUploadQuery(int32_t instance, const std::string& playerTo, int32_t turnNo, bool gameOver,
                             bool resigned, int32_t victoryLevel, size_t fileSize);
std::string BuildIssueQuery(const std::string& name, int32_t side, int32_t firstPlayerSide,
                            const std::string& password, const std::string& options);
std::string BuildAcceptQuery(int32_t id, const std::string& password);
