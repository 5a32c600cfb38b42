#include "platform/foundation/SecretServiceKeychain.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

// libsecret and the GLib it stands on are opened on first use, not linked:
// most runs have no session bus and never need them, and their dozen
// libraries would otherwise be loaded and bound at every start.
#define QV_SECRET_FUNCTIONS(X)             \
    X(secret_password_lookupv_binary_sync) \
    X(secret_password_storev_binary_sync)  \
    X(secret_password_clearv_sync)         \
    X(secret_value_get)                    \
    X(secret_value_new)                    \
    X(secret_value_unref)                  \
    X(g_hash_table_new_full)               \
    X(g_hash_table_insert)                 \
    X(g_hash_table_unref)                  \
    X(g_str_hash)                          \
    X(g_str_equal)                         \
    X(g_free)                              \
    X(g_strdup)                            \
    X(g_strndup)                           \
    X(g_error_free)                        \
    X(g_clear_error)                       \
    X(g_bus_get_sync)                      \
    X(g_dbus_connection_set_exit_on_close) \
    X(g_dbus_connection_call_sync)         \
    X(g_variant_new)                       \
    X(g_variant_type_checked_)             \
    X(g_variant_get)                       \
    X(g_variant_unref)                     \
    X(g_object_unref)

struct Library {
#define QV_POINTER(f) decltype(&::f) f = nullptr;
    QV_SECRET_FUNCTIONS(QV_POINTER)
#undef QV_POINTER
};

// The library's functions, or null when it cannot be opened (then there is
// no secret service to use).
const Library* library() {
    static const Library* const lib = []() -> const Library* {
        void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        static Library l;
        bool whole = true;
#define QV_LOOKUP(f) whole = whole && (l.f = reinterpret_cast<decltype(l.f)>(dlsym(handle, #f)));
        QV_SECRET_FUNCTIONS(QV_LOOKUP)
#undef QV_LOOKUP
        return whole ? &l : nullptr;
    }();
    return lib;
}

// Only reached once runs() has found the library.
const Library& lib() { return *library(); }

const SecretSchema* schema() {
    static const SecretSchema s = {"org.qelvora.SecureStore",
                                   SECRET_SCHEMA_NONE,
                                   {{"home", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// The item's attributes; the table owns copies of the texts.
struct Attributes {
    GHashTable* table;
    Attributes(std::string_view service, std::string_view account)
        : table(lib().g_hash_table_new_full(lib().g_str_hash, lib().g_str_equal, lib().g_free, lib().g_free)) {
        put("home", Home::root());
        put("service", service);
        put("account", account);
    }
    ~Attributes() { lib().g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

private:
    void put(const char* key, std::string_view value) {
        lib().g_hash_table_insert(table, lib().g_strdup(key), lib().g_strndup(value.data(), value.size()));
    }
};

// Logs what went wrong (never a secret: the service's message names none).
bool failed(GError* error, const char* what) {
    if (!error) return false;
    logLine(std::string("secure store: the secret service could not ") + what + ": " + error->message);
    lib().g_error_free(error);
    return true;
}

}  // namespace

bool SecretServiceKeychain::runs() {
    // A session bus is named by the environment, or is the socket of the
    // user's runtime folder; otherwise GLib would try to start one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!(address && *address) && !(runtime && *runtime && fileExists(std::string(runtime) + "/bus"))) return false;
    const Library* g = library();
    if (!g) {
        logLine("secure store: the secret service's library could not be opened");
        return false;
    }
    GError* error = nullptr;
    GDBusConnection* bus = g->g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g->g_clear_error(&error);
        return false;
    }
    // The application lives on when the session bus goes away.
    g->g_dbus_connection_set_exit_on_close(bus, FALSE);
    GVariant* reply = g->g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g->g_variant_new("(s)", "org.freedesktop.secrets"), g->g_variant_type_checked_("(b)"), G_DBUS_CALL_FLAGS_NONE,
        2000, nullptr, &error);
    gboolean owned = FALSE;
    if (reply) {
        g->g_variant_get(reply, "(b)", &owned);
        g->g_variant_unref(reply);
    }
    g->g_clear_error(&error);
    g->g_object_unref(bus);
    return owned;
}

std::optional<std::string> SecretServiceKeychain::get(std::string_view service, std::string_view account) const {
    Attributes attributes(service, account);
    GError* error = nullptr;
    SecretValue* value = lib().secret_password_lookupv_binary_sync(schema(), attributes.table, nullptr, &error);
    if (failed(error, "read a secret") || !value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = lib().secret_value_get(value, &length);
    std::string secret(bytes, length);
    lib().secret_value_unref(value);
    return secret;
}

bool SecretServiceKeychain::set(std::string_view service, std::string_view account, std::string_view secret) {
    Attributes attributes(service, account);
    SecretValue* value =
        lib().secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "application/octet-stream");
    std::string label = "Qelvora: " + std::string(service);
    GError* error = nullptr;
    gboolean stored = lib().secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                               label.c_str(), value, nullptr, &error);
    lib().secret_value_unref(value);
    return !failed(error, "keep a secret") && stored;
}

bool SecretServiceKeychain::remove(std::string_view service, std::string_view account) {
    Attributes attributes(service, account);
    GError* error = nullptr;
    lib().secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);  // false also when none was there
    return !failed(error, "remove a secret");
}

}  // namespace pf
