// The symptom database: its working copy in the data folder and the terms
// of one body part.
#include <filesystem>
#include <string>
#include <vector>

#include "core/AllMethod.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedState.h"
#include "platform/sdk/SQLiteDatabase.h"

namespace qv {

namespace {

// Copies a resource into place through a temporary file, so that a copy cut
// short never leaves a damaged database where the next launch would find it.
void copyResource(const std::string& name, const std::string& path) {
    std::string tmp = path + ".tmp-copy";
    pf::removeItem(tmp);
    if (!pf::copyItem(pf::resourcePath(name), tmp)) {
        pf::removeItem(tmp);
        return;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) pf::removeItem(tmp);
}

}  // namespace

std::shared_ptr<pf::SQLiteDatabase> AllMethod::openDatabaseWithName(const std::string& name) {
    const std::string path = pf::joinPath(applicationDocumentsDirectory(), name);
    if (pf::fileExists(path)) return std::make_shared<pf::SQLiteDatabase>(path);

    // A database the application carries is copied into place; one it does
    // not carry (the home screen's image cache) starts empty. Only a copy
    // that failed must not leave an empty file that later launches would
    // take for the real database.
    const bool carried = pf::fileExists(pf::resourcePath(name));
    if (carried) copyResource(name, path);
    auto db = std::make_shared<pf::SQLiteDatabase>(path);
    if (db->open(!carried)) return db;
    // The alert belongs to the main thread, also when a background queue
    // opens the database.
    if (pf::isMainThread()) showAltMsg(pf::Value("无法打开数据库"));
    else pf::DispatchQueue::main()->async([] { showAltMsg(pf::Value("无法打开数据库")); });
    return nullptr;
}

namespace {

// The symptom database stays open between lookups, with its prepared
// queries, until the shared state is reset.
std::shared_ptr<pf::SQLiteDatabase> symptomDatabase() {
    static std::shared_ptr<pf::SQLiteDatabase> kept;
    static const bool registered = [] {
        pf::SharedState::registerReset([] { kept.reset(); });
        return true;
    }();
    (void)registered;
    if (kept) return kept;
    auto db = AllMethod::openDatabaseWithName("symptom_sqlite3.db");
    if (!db || !db->open(false)) return nullptr;
    // Nothing else writes this database: the connection keeps its read lock
    // once taken, so that a lookup does not lock the file and check it for
    // changes (system calls that cost most of a lookup) again each time.
    db->executeUpdate("pragma locking_mode=exclusive");
    kept = db;
    return kept;
}

}  // namespace

pf::Value AllMethod::getAllTermsWithBid(const std::string& bid, int sex) {
    pf::Value answer = pf::Value::dict();
    auto db = symptomDatabase();
    if (!db) {
        answer.setObject(pf::Value::array(), "term");
        return answer;
    }

    // One read of the file for all the part's queries. The rows are read in
    // place; only the record's own entries are built.
    db->executeUpdate("begin");
    struct Link {
        std::string bid, sid;
        bool hasBid;
    };
    std::vector<Link> links;
    if (!db->readRows(
            "select * from 'main'.'symptom_bodies' where bid=?", {pf::Value(bid)}, [&](const pf::SQLiteRow& row) {
                const int b = row.columnIndex("bid");
                links.push_back({row.stringValue(b), row.stringValue(row.columnIndex("sid")), !row.isNull(b)});
            }))
        links.clear();

    pf::Value terms = pf::Value::array();
    for (const Link& link : links) {
        pf::Value found = pf::Value::array();
        const bool read =
            db->readRows("select * from 'main'.'symptom_term' where sid=? and(sex=? or sex=3) order by name_order asc",
                         {pf::Value(link.sid), pf::Value(sex)}, [&](const pf::SQLiteRow& row) {
                             if (row.isNull(row.columnIndex("name"))) return;
                             pf::Value entry = pf::Value::dict();
                             if (link.hasBid) entry.setObject(pf::Value(link.bid), "bid");
                             for (const char* column : {"sid", "name", "sex"}) {
                                 const int c = row.columnIndex(column);
                                 if (!row.isNull(c)) entry.setObject(pf::Value(row.stringValue(c)), column);
                             }
                             found.addObject(std::move(entry));
                         });
        if (read) terms.addObjectsFromArray(found);
        if (!answer.containsKey("name")) {
            // The part's first row names it.
            pf::Value partName;
            bool first = true;
            const bool named = db->readRows("select * from 'main'.'bodypart' where id=?", {pf::Value(link.bid)},
                                            [&](const pf::SQLiteRow& row) {
                                                if (first) partName = row.value(row.columnIndex("name"));
                                                first = false;
                                            });
            if (named && !partName.isNilOrNull()) answer.setObject(pf::Value(partName.stringValue()), "name");
            answer.setObject(pf::Value(link.bid), "bid");
        }
    }
    db->executeUpdate("commit");
    answer.setObject(terms, "term");
    return answer;
}

}  // namespace qv
