/*
 * Checks how login, password and email move between the fixed-size account file, a credential
 * store and the account in memory. The fixture puts the data folder in a temporary directory and
 * installs an in-memory store, so a test writes raw file bytes, loads or saves, and then compares
 * file, store and account. The password belongs in the store and the file keeps its field zeroed,
 * a rule that most of the cases approach from different sides. The last test runs its own
 * executable again as a child process to reach a real Secret Service.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/files.h"
#include "server/client/credential_store.h"
#include "server/client/server_client.h"
#include "tests/support/data_base_scope.h"
#include "tests/support/temp_dir.h"

namespace {

// Lays the fields out at bytes 0, 32 and 64 and leaves the rest NUL. Each replace swaps equal
// lengths, so the size never changes; text over 32 characters is cut, and a full field has no NUL
// behind it.
std::string Image(const std::string& login, const std::string& password, const std::string& email) {
    std::string image(kAccountFileBytes, '\0');
    image.replace(0, std::min<size_t>(login.size(), 32), login.substr(0, 32));
    image.replace(32, std::min<size_t>(password.size(), 32), password.substr(0, 32));
    image.replace(64, std::min<size_t>(email.size(), 32), email.substr(0, 32));
    return image;
}

class AccountFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process-wide state of an earlier test must not reach this one, such as a password held
        // for the run.
        ResetServerRunState();
        SetCredentialStore(&store);
        scope = std::make_unique<DataBaseScope_c>(dir.Path());
        ASSERT_TRUE(SysMakeDirs(dir.File("dat/save")));
        path = BuildAccountFilePath();
        // A fatal failure here keeps the test body from running, so no test writes to an account
        // file outside the temporary folder.
        ASSERT_EQ(path, dir.File("dat/save/tevServer.dat"));
    }
    void TearDown() override {
        // The store is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetCredentialStore(nullptr);
        scope.reset();
    }
    // The bytes come back as a string of explicit length, so comparisons also cover NULs and the
    // file's size.
    std::string FileBytes() const {
        std::vector<uint8_t> bytes;
        SysReadWholeFile(path, bytes);
        return std::string(bytes.begin(), bytes.end());
    }

    TempDir_c dir;
    std::unique_ptr<DataBaseScope_c> scope;
    MemoryCredentialStore_c store;
    std::string path;
    ServerAccount_s account;
};

// One account is reused for all cases: the empty file comes after the good one, so a load that
// left old fields standing would still show "anna".
TEST_F(AccountFileTest, OnlyAFileOfExactly128BytesIsRead) {
    ASSERT_TRUE(store.Store("anna", "kept"));
    struct Case_s {
        size_t size;
        const char* login;
        const char* password;
    };
    const Case_s cases[] = {{127, "", ""}, {129, "", ""}, {128, "anna", "kept"}, {0, "", ""}};
    for (const Case_s& c : cases) {
        std::string bytes = Image("anna", "", "anna@example.org");
        // From 128 bytes this cuts or adds NULs only. At 127 and 129 the fields are intact and the
        // length alone makes the file invalid.
        bytes.resize(c.size, '\0');
        dir.Write("dat/save/tevServer.dat", bytes);
        LoadAccount(account);
        EXPECT_EQ(account.login, c.login) << c.size;
        EXPECT_EQ(account.password, c.password) << c.size;
        EXPECT_EQ(account.email.empty(), c.size != 128) << c.size;
    }
    ::unlink(path.c_str());
    // With the file gone, a load has to clear what the account held before.
    account.login = "x";
    LoadAccount(account);
    EXPECT_EQ(account.login, "");
}

TEST_F(AccountFileTest, AFullFieldGivesItsThirtyTwoCharactersAndNoMore) {
    // Login and password fields both full: no NUL between them.
    dir.Write("dat/save/tevServer.dat", Image(std::string(32, 'L'), "", std::string(32, 'E')));
    // A field of 32 characters has no terminator of its own, so the reader must stop by width.
    LoadAccount(account);
    EXPECT_EQ(account.login, std::string(32, 'L'));
    EXPECT_EQ(account.email, std::string(32, 'E'));
    // Written back: a NUL only where the field has room.
    account.login = std::string(32, 'M');
    account.email = "m@x.org";
    account.password = "pw12";
    ASSERT_TRUE(SaveAccount(account));
    // "pw12" does not appear in the expected image: bytes 32 to 63 stay zero. The 7 characters of
    // the new email are followed by NULs, with none of the old E's left.
    EXPECT_EQ(FileBytes(), Image(std::string(32, 'M'), "", "m@x.org"));
}

// The load itself does the move: the file is compared before any save, and its password field is
// already empty.
TEST_F(AccountFileTest, ALegacyPasswordMovesToTheStoreAndLeavesTheFileAtOnce) {
    dir.Write("dat/save/tevServer.dat", Image("anna", "old secret", "a@x.org"));
    LoadAccount(account);
    EXPECT_EQ(account.login, "anna");
    EXPECT_EQ(account.password, "old secret");
    EXPECT_EQ(FileBytes(), Image("anna", "", "a@x.org"));
    std::string stored;
    ASSERT_TRUE(store.Lookup("anna", stored));
    EXPECT_EQ(stored, "old secret");
    // The next run finds it in the store.
    ServerAccount_s again;
    LoadAccount(again);
    EXPECT_EQ(again.password, "old secret");
}

TEST_F(AccountFileTest, BytesAfterANulInThePasswordFieldAreClearedAndTheStoreKept) {
    ASSERT_TRUE(store.Store("anna", "kept"));
    std::string bytes = Image("anna", "", "a@x.org");
    // Byte 32 stays NUL, so the field reads as an empty password although bytes 33 to 42 hold
    // text. The load must wipe them without filing them over the stored "kept".
    bytes.replace(33, 10, "old secret"); // a NUL first, the rest of a password after it
    dir.Write("dat/save/tevServer.dat", bytes);
    LoadAccount(account);
    EXPECT_EQ(account.login, "anna");
    EXPECT_EQ(account.password, "kept");
    EXPECT_EQ(account.email, "a@x.org");
    EXPECT_EQ(FileBytes(), Image("anna", "", "a@x.org"));
    std::string stored;
    ASSERT_TRUE(store.Lookup("anna", stored));
    EXPECT_EQ(stored, "kept");
}

TEST_F(AccountFileTest, TheFileIsThePlayersAloneAndHoldsNoPassword) {
    // With an empty mask the mode 0600 can only come from the save, not from the environment of
    // the test run.
    const mode_t old = ::umask(0);
    account.login = "anna";
    account.password = "s3cret-pw";
    account.email = "a@x.org";
    // The result is checked only after the mask is back, because a failed ASSERT returns at once.
    const bool saved = SaveAccount(account);
    ::umask(old);
    ASSERT_TRUE(saved);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FileBytes().size(), size_t(kAccountFileBytes));
    EXPECT_EQ(FileBytes().find("s3cret"), std::string::npos);
    // An empty password removes the entry.
    account.password.clear();
    ASSERT_TRUE(SaveAccount(account));
    EXPECT_EQ(store.Count(), 0);
    // No temporary file is left beside it.
    EXPECT_EQ(SysListFiles(dir.File("dat/save")), std::vector<std::string>{"tevServer.dat"});
}

TEST_F(AccountFileTest, WithoutAStoreThePasswordLastsForTheRunAndTheNoticeComesOnce) {
    MemoryCredentialStore_c none(false);
    SetCredentialStore(&none);
    // Static, so the lambda can use it without a capture; cleared because it outlives one run of
    // the test.
    static std::vector<std::string> notices;
    notices.clear();
    SetServerNoticeHook([](const char* text) { notices.emplace_back(text); });
    account.login = "bob";
    account.password = "run only";
    ASSERT_TRUE(SaveAccount(account));
    ASSERT_TRUE(SaveAccount(account));
    EXPECT_FALSE(IsPasswordStoreAvailable());
    ServerAccount_s loaded;
    LoadAccount(loaded);
    EXPECT_EQ(loaded.password, "run only");
    EXPECT_EQ(notices, std::vector<std::string>{kNoPasswordStoreText});
    EXPECT_EQ(FileBytes().find("run only"), std::string::npos);
    SetServerNoticeHook(nullptr);
}

// The first call finds no account file and gives mode 0; the second finds a login without a
// password and gives mode 2. The client object and its three challenges must survive the second
// call.
TEST_F(AccountFileTest, MultiplayerReloadsTheAccountAndKeepsTheLists) {
    gServerClient = nullptr;
    OpenMultiplayer();
    ASSERT_NE(gServerClient, nullptr);
    EXPECT_EQ(gServerClient->loginScreenMode, 0);
    EXPECT_EQ(gServerClient->serverAddress, kDefaultServerAddress);
    EXPECT_EQ(gServerClient->servicePath, kDefaultServicePath);
    gServerClient->challenges.resize(3);
    ServerClient_c* first = gServerClient;
    dir.Write("dat/save/tevServer.dat", Image("anna", "", ""));
    OpenMultiplayer();
    EXPECT_EQ(gServerClient, first);
    EXPECT_EQ(gServerClient->challenges.size(), 3u);
    EXPECT_EQ(gServerClient->account.login, "anna");
    EXPECT_EQ(gServerClient->loginScreenMode, 2);
    delete gServerClient;
    gServerClient = nullptr;
}

// The Secret Service itself, on a private session bus with an unlocked
// keyring: run in a child of dbus-run-session when the programs are there.
TEST(SecretServiceStore, FilesFindsAndRemovesAPasswordUnderTheLogin) {
    // The same test plays both parts: with the variable set it is the child on the private bus and
    // does the real checks, otherwise it starts that child.
    if (std::getenv("ORVANE_SECRET_CHILD") != nullptr) {
        std::unique_ptr<CredentialStore_c> store = MakeSecretServiceStore();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->Available());
        ASSERT_TRUE(store->Store("anna", "keyring pw"));
        std::string found;
        ASSERT_TRUE(store->Lookup("anna", found));
        EXPECT_EQ(found, "keyring pw");
        EXPECT_FALSE(store->Lookup("bob", found));
        ASSERT_TRUE(store->Store("anna", ""));
        EXPECT_FALSE(store->Lookup("anna", found));
        return;
    }
    if (MakeSecretServiceStore() == nullptr) GTEST_SKIP() << "built without libsecret";
    if (std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null") !=
        0)
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon not installed";
    // readlink adds no terminator, so the buffer is zeroed and one byte is held back.
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // exec puts this executable in place of the shell, so the exit status of the child's test run
    // comes back through system; the filter keeps the child to this one suite.
    const std::string command =
        "ORVANE_SECRET_CHILD=1 dbus-run-session -- sh -c 'printf \"\" | gnome-keyring-daemon --unlock "
        "--components=secrets >/dev/null && exec \"" +
        std::string(self) + "\" --gtest_filter=SecretServiceStore.*' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
