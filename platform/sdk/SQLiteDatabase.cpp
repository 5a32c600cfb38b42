/*
 * Runs SQL on one database file through SQLite functions looked up at run time. open() must
 * succeed first; queries and updates then take a prepared statement from a cache keyed by SQL
 * text, bind the parameters, step it and rewind it for the next use. executeQuery() is built on
 * readRows() and copies each row into a dictionary, while readRows() lends the caller a view of
 * the statement's current row. The cached statements belong to the connection, so close()
 * finalizes them before it lets the connection go.
 */
#include "platform/sdk/SQLiteDatabase.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/foundation/Files.h"

namespace pf {

namespace {

// SQLite is opened with the first database, not linked: a launch opens
// none, and its library would otherwise be loaded and bound at every start.
#define QV_SQLITE_FUNCTIONS(X)      \
    X(sqlite3_bind_blob)            \
    X(sqlite3_bind_double)          \
    X(sqlite3_bind_int64)           \
    X(sqlite3_bind_null)            \
    X(sqlite3_bind_parameter_count) \
    X(sqlite3_bind_text)            \
    X(sqlite3_clear_bindings)       \
    X(sqlite3_close)                \
    X(sqlite3_close_v2)             \
    X(sqlite3_column_blob)          \
    X(sqlite3_column_bytes)         \
    X(sqlite3_column_count)         \
    X(sqlite3_column_double)        \
    X(sqlite3_column_int64)         \
    X(sqlite3_column_name)          \
    X(sqlite3_column_text)          \
    X(sqlite3_column_type)          \
    X(sqlite3_errmsg)               \
    X(sqlite3_finalize)             \
    X(sqlite3_last_insert_rowid)    \
    X(sqlite3_open_v2)              \
    X(sqlite3_prepare_v2)           \
    X(sqlite3_reset)                \
    X(sqlite3_step)

struct Library {
// The member has the function's own name, so "::" is needed to reach the SQLite declaration, whose
// type the pointer takes.
#define QV_POINTER(f) decltype(&::f) f = nullptr;
    QV_SQLITE_FUNCTIONS(QV_POINTER)
#undef QV_POINTER
};

// The library's functions, or null when it cannot be opened (then no
// database opens).
const Library* library() {
    // Looked up once, on the first call; a failure is remembered too, so later calls return null
    // without trying again.
    static const Library* const lib = []() -> const Library* {
        void* handle = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return nullptr;
        static Library l;
        bool whole = true;
// The first missing function ends the lookups, since "whole" stays false; a partly filled table is
// not handed out.
#define QV_LOOKUP(f) whole = whole && (l.f = reinterpret_cast<decltype(l.f)>(dlsym(handle, #f)));
        QV_SQLITE_FUNCTIONS(QV_LOOKUP)
#undef QV_LOOKUP
        return whole ? &l : nullptr;
    }();
    return lib;
}

// Only reached once a database is open, which found the library.
const Library& lib() { return *library(); }

// A cached statement goes back to the cache reset, its values unbound.
struct Rewind {
    // Runs on every way out of the caller, also when binding or a step fails. The reset comes
    // first because it ends the running query, and with it the statement's hold on the database;
    // clearing the values then keeps them from leaking into the next use of the same SQL.
    sqlite3_stmt* stmt;
    ~Rewind() {
        lib().sqlite3_reset(stmt);
        lib().sqlite3_clear_bindings(stmt);
    }
};

bool bindAll(sqlite3_stmt* stmt, const std::vector<Value>& params) {
    // Too few values would leave the remaining parameters NULL without an error, so the count must
    // match exactly.
    if (static_cast<int>(params.size()) != lib().sqlite3_bind_parameter_count(stmt)) return false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Value& v = params[i];
        // SQLite numbers parameters from 1: params[0] goes to index 1.
        int idx = static_cast<int>(i) + 1;
        int rc;
        switch (v.type()) {
            case Value::Type::Bool:
            case Value::Type::Int:
                rc = lib().sqlite3_bind_int64(stmt, idx, v.integerValue());
                break;
            case Value::Type::Double:
            case Value::Type::Date:
                rc = lib().sqlite3_bind_double(stmt, idx, v.doubleValue());
                break;
            case Value::Type::String:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's values need not
                // outlive the call. The explicit size keeps texts that contain a zero byte whole.
                rc = lib().sqlite3_bind_text(stmt, idx, v.str().data(), static_cast<int>(v.str().size()),
                                             SQLITE_TRANSIENT);
                break;
            case Value::Type::Bytes:
                rc = lib().sqlite3_bind_blob(stmt, idx, v.bytesValue().data(), static_cast<int>(v.bytesValue().size()),
                                             SQLITE_TRANSIENT);
                break;
            case Value::Type::Nil:
            case Value::Type::Null:
                rc = lib().sqlite3_bind_null(stmt, idx);
                break;
            default:
                // Other types are stored as their description. The temporary string dies at the
                // end of this line, so the copy is essential; length -1 reads up to the first zero
                // byte.
                rc = lib().sqlite3_bind_text(stmt, idx, v.description().c_str(), -1, SQLITE_TRANSIENT);
                break;
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

}  // namespace

int SQLiteRow::columnCount() const { return lib().sqlite3_column_count(stmt_); }

const char* SQLiteRow::columnName(int column) const { return lib().sqlite3_column_name(stmt_, column); }

int SQLiteRow::columnIndex(std::string_view name) const {
    const int columns = columnCount();
    // Compares exactly, case included; when two columns share a name, the first one wins.
    for (int c = 0; c < columns; ++c)
        if (name == columnName(c)) return c;
    return -1;
}

bool SQLiteRow::isNull(int column) const {
    // The range is tested first, because SQLite leaves the result for a column outside the row
    // undefined.
    return !has(column) || lib().sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Value SQLiteRow::value(int column) const {
    if (!has(column)) return Value::null();
    switch (lib().sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(lib().sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return Value(lib().sqlite3_column_double(stmt_, column));
        case SQLITE_TEXT: {
            // The text is fetched before its size: fetching may convert the encoding, and the byte
            // count must be that of the converted text.
            auto* text = reinterpret_cast<const char*>(lib().sqlite3_column_text(stmt_, column));
            return Value(std::string(text, static_cast<std::size_t>(lib().sqlite3_column_bytes(stmt_, column))));
        }
        case SQLITE_BLOB: {
            auto* data = static_cast<const std::uint8_t*>(lib().sqlite3_column_blob(stmt_, column));
            int n = lib().sqlite3_column_bytes(stmt_, column);
            // An empty blob comes back as a null pointer with size 0, which makes an empty range
            // and so empty Bytes, not null.
            return Value(Bytes(data, data + n));
        }
        default:
            return Value::null();
    }
}

std::string SQLiteRow::stringValue(int column) const {
    if (!has(column)) return {};
    switch (lib().sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            // Integers and texts are turned into strings directly, without a Value in between;
            // floating numbers go through value() so that their form matches its stringValue().
            return std::to_string(lib().sqlite3_column_int64(stmt_, column));
        case SQLITE_TEXT: {
            auto* text = reinterpret_cast<const char*>(lib().sqlite3_column_text(stmt_, column));
            return std::string(text, static_cast<std::size_t>(lib().sqlite3_column_bytes(stmt_, column)));
        }
        case SQLITE_FLOAT:
            return value(column).stringValue();
        default:
            return {};
    }
}

SQLiteDatabase::SQLiteDatabase(std::string path) : path_(std::move(path)) {}

SQLiteDatabase::~SQLiteDatabase() { close(); }

bool SQLiteDatabase::open(bool createIfMissing) {
    // Opening twice is harmless: the connection and its cached statements are kept, whatever
    // createIfMissing says.
    if (db_) return true;
    if (!library()) return false;
    int flags = SQLITE_OPEN_READWRITE | (createIfMissing ? SQLITE_OPEN_CREATE : 0);
    // A new database is the user's alone; its journals take its mode.
    if (createIfMissing && !fileExists(path_)) {
        // O_EXCL leaves a file alone that appeared since the test above. The descriptor is closed
        // at once, and SQLite takes the zero-length file for an empty database. A failure here is
        // not reported; the open below decides.
        int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    sqlite3* db = nullptr;
    if (lib().sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed;
        // closing null does nothing.
        lib().sqlite3_close(db);
        return false;
    }
    db_ = db;
    return true;
}

void SQLiteDatabase::close() {
    if (!db_) return;
    // Must come before the connection closes: a statement left over would keep the connection
    // alive behind sqlite3_close_v2, and the cache would carry pointers of the old connection into
    // the next open().
    finalizeStatements();
    lib().sqlite3_close_v2(db_);
    db_ = nullptr;
}

sqlite3_stmt* SQLiteDatabase::cachedStatement(std::string_view sql) {
    // The map's transparent hash and comparison allow a lookup by string_view, so a hit builds no
    // string.
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* stmt = nullptr;
    if (lib().sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        lib().sqlite3_finalize(stmt);
        return nullptr;
    }
    // A full cache is emptied whole: with 32 texts kept, the 33rd new one leaves just itself. The
    // new statement is not in the map yet, so it survives. Statements returned earlier become
    // invalid, so none may be in use at this point.
    if (statements_.size() >= kCachedStatements) finalizeStatements();
    statements_.emplace(std::string(sql), stmt);
    return stmt;
}

void SQLiteDatabase::finalizeStatements() {
    for (auto& [sql, stmt] : statements_) lib().sqlite3_finalize(stmt);
    statements_.clear();
}

Value SQLiteDatabase::executeQuery(std::string_view sql, const std::vector<Value>& params) {
    Value rows = Value::array();
    const bool ran = readRows(sql, params, [&](const SQLiteRow& row) {
        Value entry = Value::dict();
        const int columns = row.columnCount();
        for (int c = 0; c < columns; ++c) entry.setObject(row.value(c), row.columnName(c));
        rows.addObject(std::move(entry));
    });
    // A query without matches gives an empty array; a failure gives nil, even if some rows had
    // already been read.
    return ran ? rows : Value();
}

bool SQLiteDatabase::readRows(std::string_view sql, const std::vector<Value>& params,
                              const std::function<void(const SQLiteRow&)>& eachRow) {
    if (!db_) return false;
    sqlite3_stmt* stmt = cachedStatement(sql);
    if (!stmt) return false;
    Rewind rewind{stmt};
    if (!bindAll(stmt, params)) return false;
    // The row only wraps the statement, so this one object shows each new row after a step.
    const SQLiteRow row(stmt);
    for (;;) {
        int rc = lib().sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return true;
        if (rc != SQLITE_ROW) return false;
        // If the reader ran other SQL on this database, the cache could be emptied and this
        // statement finalized in the middle of the loop; the same SQL would rewind it.
        eachRow(row);
    }
}

bool SQLiteDatabase::executeUpdate(std::string_view sql, const std::vector<Value>& params) {
    if (!db_) return false;
    sqlite3_stmt* stmt = cachedStatement(sql);
    if (!stmt) return false;
    Rewind rewind{stmt};
    if (!bindAll(stmt, params)) return false;
    int rc;
    while ((rc = lib().sqlite3_step(stmt)) == SQLITE_ROW) {}
    return rc == SQLITE_DONE;
}

std::string SQLiteDatabase::lastErrorMessage() const { return db_ ? lib().sqlite3_errmsg(db_) : "not open"; }

// 0 also means that nothing has been inserted on this connection yet.
std::int64_t SQLiteDatabase::lastInsertRowId() const { return db_ ? lib().sqlite3_last_insert_rowid(db_) : 0; }

}  // namespace pf
