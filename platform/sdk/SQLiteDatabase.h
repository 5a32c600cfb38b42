// A small wrapper of an SQLite database file, in the manner of the database
// library the screens use: made for a path, opened and closed by its user,
// queried with SQL whose values are always bound parameters ("?"), never
// written into the SQL text. A statement is prepared once and kept (up to a
// few dozen texts) until the database is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pf {

// One row of a query while a row reader runs: its columns read in place,
// without building a dictionary; valid only during the reader's call.
class SQLiteRow {
public:
    int columnCount() const;
    const char* columnName(int column) const;
    // The position of the column of that name; -1 when the query has none.
    int columnIndex(std::string_view name) const;
    // NULL, or no such column.
    bool isNull(int column) const;
    // The column as the value executeQuery would give it, and that value's
    // stringValue(): texts as they stand, numbers as their description, the
    // empty text for bytes, NULL or no such column.
    Value value(int column) const;
    std::string stringValue(int column) const;

private:
    friend class SQLiteDatabase;
    explicit SQLiteRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    bool has(int column) const { return column >= 0 && column < columnCount(); }
    sqlite3_stmt* stmt_;
};

class SQLiteDatabase {
public:
    explicit SQLiteDatabase(std::string path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const std::string& databasePath() const { return path_; }

    // Opens the file for reading and writing; createIfMissing makes a new
    // empty database when there is no file. Answers whether it is open.
    bool open(bool createIfMissing = true);
    bool isOpen() const { return db_ != nullptr; }
    void close();

    // The rows of a query, each a dictionary from column name to value
    // (integer, floating number, text, bytes, or null for NULL), in order;
    // nil when the database is not open or the statement fails. Parameters
    // bind in order: integers and booleans as integers, floating numbers as
    // reals, texts as text, bytes as blobs, nil and null as NULL.
    Value executeQuery(std::string_view sql, const std::vector<Value>& params = {});
    // The same query with each row handed in order to `eachRow`, which must
    // not use this database; answers whether the query ran to its end (false
    // when not open, when the statement fails, or when a step fails after
    // the rows handed so far).
    bool readRows(std::string_view sql, const std::vector<Value>& params,
                  const std::function<void(const SQLiteRow&)>& eachRow);
    // A statement without rows; answers whether it ran.
    bool executeUpdate(std::string_view sql, const std::vector<Value>& params = {});

    std::string lastErrorMessage() const;
    std::int64_t lastInsertRowId() const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    static constexpr std::size_t kCachedStatements = 32;
    sqlite3_stmt* cachedStatement(std::string_view sql);
    void finalizeStatements();

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> statements_;
};

}  // namespace pf
