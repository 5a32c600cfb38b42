// Self-diagnosis: the all-parts lookup in the symptom database (22 body
// parts with their terms) against the same queries prepared once with the
// SQLite C API; and one hit test on the body picture (the colour map drawn
// into a fresh bitmap, one pixel read and classified) against decoding the
// colour map alone. Prints both ratios (targets: within 3x and within 2x).
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/BenchTiming.h"
#include "core/AllMethod.h"
#include "knowledge/QWZDiagnoseCtrl.h"
#include "platform/foundation/Files.h"

namespace {

using qvbench::timeAgainst;

// The lookup's queries, prepared once: the part's symptom links, each
// term for the sex, and the part's name.
struct Prepared {
    sqlite3* db = nullptr;
    sqlite3_stmt *bodies = nullptr, *terms = nullptr, *part = nullptr;
    explicit Prepared(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "select * from 'main'.'symptom_bodies' where bid=?", -1, &bodies, nullptr);
        sqlite3_prepare_v2(
            db, "select * from 'main'.'symptom_term' where sid=? and(sex=? or sex=3) order by name_order asc", -1,
            &terms, nullptr);
        sqlite3_prepare_v2(db, "select * from 'main'.'bodypart' where id=?", -1, &part, nullptr);
    }
    ~Prepared() {
        for (auto* s : {bodies, terms, part}) sqlite3_finalize(s);
        sqlite3_close(db);
    }
    std::size_t lookUp(const std::string& bid, int sex) {
        std::size_t found = 0;
        sqlite3_reset(bodies);
        sqlite3_bind_text(bodies, 1, bid.c_str(), -1, SQLITE_TRANSIENT);
        bool named = false;
        while (sqlite3_step(bodies) == SQLITE_ROW) {
            sqlite3_reset(terms);
            sqlite3_bind_int64(terms, 1, sqlite3_column_int64(bodies, 1));
            sqlite3_bind_int(terms, 2, sex);
            while (sqlite3_step(terms) == SQLITE_ROW)
                if (sqlite3_column_text(terms, 1)) ++found;
            if (!named) {
                sqlite3_reset(part);
                sqlite3_bind_int64(part, 1, sqlite3_column_int64(bodies, 0));
                named = sqlite3_step(part) == SQLITE_ROW;
            }
        }
        return found;
    }
};

}  // namespace

int main() {
    std::string home = pf::makeTemporaryDirectory("bench-diagnose");
    setenv("QELVORA_HOME", home.c_str(), 1);
    int status = 0;

    const auto ids = qv::QWZDiagnoseCtrl::allPartIds();
    std::size_t terms = 0;
    for (const auto& id : ids) terms += qv::AllMethod::getAllTermsWithBid(id, 2)["term"].count();
    if (terms == 0) {
        std::fprintf(stderr, "bench_diagnose: the symptom database gave no terms\n");
        return 1;
    }
    Prepared prepared(pf::joinPath(qv::AllMethod::applicationDocumentsDirectory(), "symptom_sqlite3.db"));
    auto [lookup, queries] = timeAgainst(
        [&] {
            std::size_t n = 0;
            for (const auto& id : ids) n += qv::AllMethod::getAllTermsWithBid(id, 2)["term"].count();
            if (n != terms) status = 1;
        },
        [&] {
            std::size_t n = 0;
            for (const auto& id : ids) n += prepared.lookUp(id, 2);
            if (n != terms) status = 1;
        });
    std::printf(
        "all-parts lookup of %zu parts (%zu terms): %.1f us; the queries prepared once: %.1f us; "
        "ratio %.2f (target 3)\n",
        ids.size(), terms, lookup, queries, lookup / queries);

    auto screen = std::make_shared<qv::QWZDiagnoseCtrl>();
    screen->view();
    if (screen->partsAtPoint({100, 120}).size() != 3) {
        std::fprintf(stderr, "bench_diagnose: the chest was not hit\n");
        return 1;
    }
    const std::string map = pf::resourcePath("images/body_man_front_color.png");
    auto [hit, decode] = timeAgainst(
        [&] {
            if (screen->partsAtPoint({100, 120}).size() != 3) status = 1;
        },
        [&] {
            if (!pf::UIImage::imageWithContentsOfFile(map)) status = 1;
        });
    std::printf("hit test on the %gx%g colour map: %.1f us; decoding the map alone: %.1f us; ratio %.2f (target 2)\n",
                qv::QWZDiagnoseCtrl::kFigureWidth, qv::QWZDiagnoseCtrl::kFigureHeight, hit, decode, hit / decode);
    pf::removeItem(home);
    return status;
}
