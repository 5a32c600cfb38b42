// The doctors of the product server's demo: the doctor search (filtered by
// every parameter, paged by `totals`), the four dictionaries of the finders'
// panels, each doctor's detail, ratings (an accepted comment joins them),
// articles, recent consultations and clinic times, and who follows whom
// (the detail's `attentionFlag` and the followed-doctors list); the
// hospitals by place and keyword, each hospital's detail and the
// departments of its doctors (sub-departments by the `realDepartId` the
// doctor search filters by). Doctor photos are served from the data folder
// under "/peers/photos/".
//
// It starts from a data file (peers/data/doctors/world.json, written by
// resources/tools/make_doctor_world.py). Handlers run on the server's
// threads; the data is guarded.
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"
#include "platform/foundation/Value.h"

namespace peers {

class ProductServer;

class DoctorWorldDemo {
public:
    DoctorWorldDemo();
    ~DoctorWorldDemo();

    // Reads the data file (photos beside it in "photos/"); answers false (and
    // why) when it is not like that.
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    // Registers the routes (replacing routes of the same patterns). The demo
    // must outlive the server's use of them.
    void install(ProductServer& server);

    // The ids of the doctors a user follows now, and a doctor's ratings.
    pf::Value follows(const std::string& userId) const;
    pf::Value ratings(const std::string& doctorId) const;
    // A doctor's search row (without the demo's own fields), or nil.
    pf::Value doctorRow(const std::string& doctorId) const;
    // A service option of a doctor's detail by its id, filed under the
    // consultation kind of the order's type code ("1" pictures, "5" free
    // clinic, "2" phone, "3" video), or nil: an option is ordered only as
    // its own kind.
    pf::Value serviceOption(const std::string& doctorId, const std::string& serviceId,
                            const std::string& typeCode) const;

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

// The demo's data file: doctors/world.json in the demo data folder.
std::string doctorWorldDataFile();

}  // namespace peers
