/*
 * Files one password per login behind a common interface, either in a vector in memory or, when
 * built with libsecret, in the desktop's Secret Service. Both stores refuse to work while
 * unavailable, and both take an empty password as the order to delete the entry.
 * GetCredentialStore hands out a single store for the whole process, chosen on the first call that
 * finds no override. A store set through SetCredentialStore takes precedence for as long as it is
 * set.
 */
#include "server/client/credential_store.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#ifdef ORVANE_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

bool MemoryCredentialStore_c::Store(const std::string& login, const std::string& password) {
    if (!available_) return false;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == login; });
    // Removing a login that has no entry still counts as success.
    if (password.empty()) {
        if (it != entries_.end()) entries_.erase(it);
        return true;
    }
    if (it != entries_.end())
        it->second = password;
    else
        entries_.emplace_back(login, password);
    return true;
}

bool MemoryCredentialStore_c::Lookup(const std::string& login, std::string& password) {
    if (!available_) return false;
    for (const auto& e : entries_)
        if (e.first == login) {
            password = e.second;
            return true;
        }
    return false;
}

namespace {

#ifdef ORVANE_HAVE_LIBSECRET

// The schema is static because libsecret is handed its address on each call. The zeroed rest of
// the attribute array ends the list after the two entries.
const SecretSchema* AccountSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.orvane.ServerAccount";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"login", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

class SecretServiceStore_c : public CredentialStore_c {
  public:
    // The first answer is kept, a failure included, so a service that starts later goes unnoticed
    // by this object.
    bool Available() override {
        if (known_) return available_;
        known_ = true;
        // Without a session bus libsecret would try to start one: a
        // headless machine has no store to ask.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (bus == nullptr || *bus == 0) return available_ = false;
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        available_ = service != nullptr && error == nullptr;
        if (error) g_error_free(error);
        if (service) g_object_unref(service);
        return available_;
    }

    bool Store(const std::string& login, const std::string& password) override {
        if (!Available()) return false;
        GError* error = nullptr;
        bool ok = false;
        if (password.empty()) {
            secret_password_clear_sync(AccountSchema(), nullptr, &error, "service", kCredentialService,
                                       "login", login.c_str(), nullptr);
            // The clear call also returns false when nothing matched, so only the error tells
            // whether the removal failed.
            ok = error == nullptr;
        } else {
            const std::string label = "Orvane game service: " + login;
            ok = secret_password_store_sync(AccountSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                            password.c_str(), nullptr, &error, "service", kCredentialService,
                                            "login", login.c_str(), nullptr) != 0 &&
                 error == nullptr;
        }
        if (error) g_error_free(error);
        return ok;
    }

    bool Lookup(const std::string& login, std::string& password) override {
        if (!Available()) return false;
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(AccountSchema(), nullptr, &error, "service",
                                                   kCredentialService, "login", login.c_str(), nullptr);
        if (error) g_error_free(error);
        // A null result covers both a failed call and a missing entry; the caller can't tell them
        // apart.
        if (found == nullptr) return false;
        // The text is copied first, because the next call frees libsecret's own buffer.
        password = found;
        secret_password_free(found);
        return true;
    }

  private:
    bool known_ = false;
    bool available_ = false;
};

#endif

CredentialStore_c* gTestStore = nullptr;

} // namespace

std::unique_ptr<CredentialStore_c> MakeSecretServiceStore() {
#ifdef ORVANE_HAVE_LIBSECRET
    return std::make_unique<SecretServiceStore_c>();
#else
    return nullptr;
#endif
}

CredentialStore_c& GetCredentialStore() {
    if (gTestStore) return *gTestStore;
    static std::unique_ptr<CredentialStore_c> store = [] {
        std::unique_ptr<CredentialStore_c> s = MakeSecretServiceStore();
        // An unavailable memory store stands in for a missing one, so callers get a valid
        // reference whose Store and Lookup return false.
        if (!s) s = std::make_unique<MemoryCredentialStore_c>(false);
        return s;
    }();
    return *store;
}

// Only the pointer is kept; ownership stays with the caller.
void SetCredentialStore(CredentialStore_c* store) {
    gTestStore = store;
}
