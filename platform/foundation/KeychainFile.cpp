/*
 * Keeps secrets as a JSON list of items in one file, found by service and account. Each operation
 * loads the whole file afresh, and a change edits the list in memory and writes all of it back.
 * Loading also decides whether writing is allowed: after a file that could not be read or moved
 * away, set and remove give up before they save, so its contents survive.
 */
#include "platform/foundation/KeychainFile.h"

#include <sys/stat.h>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace pf {

// The file: {"items": [{"service": ..., "account": ..., "secret": <Base64>}]}.
namespace {
// What load found, and whether a save may follow. A file that does not exist gives an empty,
// readable list, so the first set can create it.
struct Items {
    Array items;
    bool readable = true;  // false: a file exists that could not be read or set aside
};

std::string folder() { return joinPath(Home::root(), "Library/Keychain"); }

Items load(const std::string& file) {
    Items out;
    if (!fileExists(file)) return out;
    auto text = readFile(file);
    if (!text) {
        logLine("secure store: cannot read its file; changes will not be saved");
        out.readable = false;
        return out;
    }
    // A failed parse gives nil, which is no dictionary, so broken JSON and valid JSON of another
    // shape both end up being set aside below.
    Value v = parseJSON(*text);
    if (v.isDict() && v["items"].isArray()) {
        out.items = v["items"].arrayValue();
        return out;
    }
    // This happens on any load, so even a get can rename the file. Once it has moved, the path is
    // free and the next save starts a new file.
    std::string aside = moveDamagedFileAside(file);
    if (aside.empty()) {
        logLine("secure store: its file is damaged and could not be set aside; changes will not be saved");
        out.readable = false;
    } else {
        logLine("secure store: its file is damaged; kept as " + aside + ", starting empty");
    }
    return out;
}

bool matches(const Value& item, std::string_view service, std::string_view account) {
    return item["service"] == service && item["account"] == account;
}

// A secret that is not valid Base64 yields nothing: get then answers as if the item were absent,
// and items() leaves it out.
std::optional<std::string> secretOf(const Value& item) {
    auto bytes = base64Decode(item["secret"].str());
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool save(const std::string& file, const Array& items) {
    std::string dir = folder();
    // The mode is set on each save, since the folder may already exist with wider rights. If that
    // fails, nothing is written.
    if (!createDirectories(dir) || ::chmod(dir.c_str(), 0700) != 0) return false;
    Value doc = Value::dict({{"items", Value(items)}});
    if (writeFileAtomically(file, toJSONString(doc), 0600)) return true;
    logLine("secure store: could not write its file");
    return false;
}
}  // namespace

std::string KeychainFile::path() { return joinPath(folder(), "items.json"); }

std::optional<std::string> KeychainFile::get(std::string_view service, std::string_view account) const {
    // The loop may run over a member of the temporary, because binding to it keeps the whole Items
    // alive until the loop ends. The first match decides, even if its secret cannot be decoded.
    for (const auto& item : load(path()).items)
        if (matches(item, service, account)) return secretOf(item);
    return std::nullopt;
}

bool KeychainFile::set(std::string_view service, std::string_view account, std::string_view secret) {
    std::string file = path();
    Items current = load(file);
    if (!current.readable) return false;
    // Dropping all matches before adding keeps one item per service and account, and clears
    // duplicates a file may hold. A replaced item moves to the end of the list.
    std::erase_if(current.items, [&](const Value& item) { return matches(item, service, account); });
    current.items.push_back(Value::dict(
        {{"service", Value(service)}, {"account", Value(account)}, {"secret", Value(base64Encode(secret))}}));
    return save(file, current.items);
}

bool KeychainFile::remove(std::string_view service, std::string_view account) {
    std::string file = path();
    Items current = load(file);
    if (!current.readable) return false;
    auto before = current.items.size();
    std::erase_if(current.items, [&](const Value& item) { return matches(item, service, account); });
    // Nothing matched: the item is already gone, which counts as success and spares a write.
    if (current.items.size() == before) return true;
    return save(file, current.items);
}

std::vector<KeychainFile::Item> KeychainFile::items() const {
    std::vector<Item> out;
    for (const auto& item : load(path()).items)
        if (auto secret = secretOf(item)) out.push_back({item["service"].str(), item["account"].str(), *secret});
    return out;
}

// A file that is not there counts as removed.
bool KeychainFile::removeFile() { return !fileExists(path()) || removeItem(path()); }

}  // namespace pf
