#pragma once
// Where the account's password is kept between runs: the desktop's per-user
// credential store (the Secret Service, through libsecret), filed under the
// program's service name and the login. It never stands in a file of ours.
// Where no store answers, the password lives only in the running program.
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline constexpr const char* kCredentialService = "orvane-game-service";

class CredentialStore_c {
  public:
    virtual ~CredentialStore_c() = default;
    // Whether a store answers at all (asked once per store object).
    virtual bool Available() = 0;
    // Files the password under the login; an empty password removes the entry.
    virtual bool Store(const std::string& login, const std::string& password) = 0;
    // False when there is none (or no store).
    virtual bool Lookup(const std::string& login, std::string& password) = 0;
};

// Kept in memory only: the tests' store, and the form of a machine without one.
class MemoryCredentialStore_c : public CredentialStore_c {
  public:
    explicit MemoryCredentialStore_c(bool available = true) : available_(available) {}
    bool Available() override { return available_; }
    bool Store(const std::string& login, const std::string& password) override;
    bool Lookup(const std::string& login, std::string& password) override;
    int Count() const { return int(entries_.size()); }

  private:
    bool available_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The Secret Service on the session bus; null when the program was built
// without libsecret.
std::unique_ptr<CredentialStore_c> MakeSecretServiceStore();

// The store the account uses: the Secret Service unless a test put another in place.
CredentialStore_c& GetCredentialStore();
// Test seam: the store to use (null: back to the Secret Service). The store must outlive its use.
void SetCredentialStore(CredentialStore_c* store);
