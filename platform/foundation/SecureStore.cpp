/*
 * Chooses where secrets are kept and passes each access on to that backend. shared() makes the
 * choice on first use from a setting: the secret service if one runs and the file was not asked
 * for, else the file. When the service is chosen, items left in the file are moved over before the
 * store is handed out. A mutex lets one get, set or remove through at a time.
 */
#include "platform/foundation/SecureStore.h"

#include "platform/foundation/KeychainFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SecretServiceKeychain.h"
#include "platform/foundation/Settings.h"

namespace pf {

namespace {

// Moves what the file kept into the secret service; the file goes once every
// item has moved, so nothing is lost when one cannot.
void moveFileItems(SecureStore& into) {
    KeychainFile file;
    auto items = file.items();
    if (items.empty()) {
        file.removeFile();
        return;
    }
    bool all = true;
    // set() stands before && so that one failed item does not stop the others from being tried.
    for (const auto& item : items) all = into.set(item.service, item.account, item.secret) && all;
    if (all && file.removeFile()) logLine("secure store: moved its file's items into the secret service");
    else logLine("secure store: could not move every item of its file into the secret service; the file is kept");
}

}  // namespace

SecureStore::SecureStore(Kind kind, std::unique_ptr<SecureStoreBackend> backend)
    : kind_(kind), backend_(std::move(backend)) {}

SecureStore& SecureStore::shared() {
    // Released and never deleted, so the store can still be used while other statics are destroyed
    // at exit.
    static SecureStore* s = choose(Settings::shared().string("secureStore.backend", "auto")).release();
    return *s;
}

std::unique_ptr<SecureStore> SecureStore::choose(std::string_view backend) {
    std::unique_ptr<SecureStore> store;
    // Any value but "file" behaves like "auto".
    if (backend != "file") store = onSecretService();
    if (store) moveFileItems(*store);
    else store = onFile();
    // The reason is logged only for a fallback: "auto" without a service adds it, "file" does not.
    std::string why = store->kind() == Kind::File && backend != "file" ? " (no secret service runs)" : "";
    logLine("secure store: secrets are kept by " + store->description() + why);
    return store;
}

std::unique_ptr<SecureStore> SecureStore::onFile() {
    return std::unique_ptr<SecureStore>(new SecureStore(Kind::File, std::make_unique<KeychainFile>()));
}

std::unique_ptr<SecureStore> SecureStore::onSecretService() {
    // Null tells choose() to fall back to the file.
    if (!SecretServiceKeychain::runs()) return nullptr;
    return std::unique_ptr<SecureStore>(
        new SecureStore(Kind::SecretService, std::make_unique<SecretServiceKeychain>()));
}

std::string SecureStore::description() const {
    return kind_ == Kind::SecretService ? "the desktop's secret service"
                                        : "a file only this user can read (" + KeychainFile::path() + ")";
}

std::optional<std::string> SecureStore::get(std::string_view service, std::string_view account) const {
    // Held for the whole backend call, so a slow one delays other threads' accesses.
    std::lock_guard lock(mutex_);
    return backend_->get(service, account);
}

bool SecureStore::set(std::string_view service, std::string_view account, std::string_view secret) {
    std::lock_guard lock(mutex_);
    return backend_->set(service, account, secret);
}

bool SecureStore::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    return backend_->remove(service, account);
}

}  // namespace pf
