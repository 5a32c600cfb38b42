#include "home/NavImageCache.h"

#include "core/AllMethod.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/NSURLConnection.h"
#include "platform/sdk/SQLiteDatabase.h"

namespace qv::NavImageCache {

namespace {

constexpr const char* kCreate =
    "create table if not exists TBL_NAV_IMAGE(id integer primary key autoincrement,name text ,photo blob)";

bool opened(const std::shared_ptr<pf::SQLiteDatabase>& db) { return db && (db->isOpen() || db->open(false)); }

}  // namespace

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

void barImage(const std::string& name, const std::string& url,
              std::function<void(const std::shared_ptr<pf::UIImage>&)> show) {
    pf::DispatchQueue::global()->async([name, url, show] {
        auto db = AllMethod::openDatabaseWithName("QVKMain.db");
        if (opened(db)) {
            db->executeUpdate(kCreate);
            pf::Value rows = db->executeQuery("select * from TBL_NAV_IMAGE where name = ?", {pf::Value(name)});
            for (const auto& row : rows.arrayValue()) {
                auto image = pf::UIImage::imageWithData(row["photo"].bytesValue());
                if (!image) continue;
                pf::DispatchQueue::main()->async([show, image] { show(image); });
                return;
            }
        }
        if (!isWebAddress(url)) return;
        std::optional<pf::NSHTTPURLResponse> response;
        std::optional<pf::NSError> error;
        std::string body = pf::NSURLConnection::sendSynchronousRequest(pf::NSURLRequest(url), &response, &error);
        if (error || body.empty() || !response || response->statusCode() / 100 != 2) return;
        auto image = pf::UIImage::imageWithData(pf::Bytes(body.begin(), body.end()));
        if (!image) return;
        pf::DispatchQueue::main()->async([show, image, db, name] {
            show(image);
            if (opened(db))
                db->executeUpdate("insert into TBL_NAV_IMAGE(name,photo) values(?,?)",
                                  {pf::Value(name), pf::Value(pf::UIImagePNGRepresentation(image))});
        });
    });
}

}  // namespace qv::NavImageCache
