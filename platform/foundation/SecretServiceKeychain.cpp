#include "platform/foundation/SecretServiceKeychain.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace {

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
        : table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free)) {
        put("home", Home::root());
        put("service", service);
        put("account", account);
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

private:
    void put(const char* key, std::string_view value) {
        g_hash_table_insert(table, g_strdup(key), g_strndup(value.data(), value.size()));
    }
};

// Logs what went wrong (never a secret: the service's message names none).
bool failed(GError* error, const char* what) {
    if (!error) return false;
    logLine(std::string("secure store: the secret service could not ") + what + ": " + error->message);
    g_error_free(error);
    return true;
}

}  // namespace

bool SecretServiceKeychain::runs() {
    // A session bus is named by the environment, or is the socket of the
    // user's runtime folder; otherwise GLib would try to start one.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!(address && *address) && !(runtime && *runtime && fileExists(std::string(runtime) + "/bus"))) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The application lives on when the session bus goes away.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    GVariant* reply =
        g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"),
                                    G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return owned;
}

std::optional<std::string> SecretServiceKeychain::get(std::string_view service, std::string_view account) const {
    Attributes attributes(service, account);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookupv_binary_sync(schema(), attributes.table, nullptr, &error);
    if (failed(error, "read a secret") || !value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string secret(bytes, length);
    secret_value_unref(value);
    return secret;
}

bool SecretServiceKeychain::set(std::string_view service, std::string_view account, std::string_view secret) {
    Attributes attributes(service, account);
    SecretValue* value =
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "application/octet-stream");
    std::string label = "Qelvora: " + std::string(service);
    GError* error = nullptr;
    gboolean stored = secret_password_storev_binary_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                         label.c_str(), value, nullptr, &error);
    secret_value_unref(value);
    return !failed(error, "keep a secret") && stored;
}

bool SecretServiceKeychain::remove(std::string_view service, std::string_view account) {
    Attributes attributes(service, account);
    GError* error = nullptr;
    secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);  // false also when none was there
    return !failed(error, "remove a secret");
}

}  // namespace pf
