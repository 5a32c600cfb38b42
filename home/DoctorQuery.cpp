/*
 * Writes the request addresses of the doctor search and its dictionaries, and gathers the answers
 * page by page. A caller requests a page through url, hands the answer's data to apply and looks
 * at hasNext to see whether another page is worth requesting. A new search needs reset first, or
 * its rows would be appended to those of the previous one.
 */
#include "home/DoctorQuery.h"

#include <utility>
#include <vector>

#include "core/ServerBase.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

namespace qv {

std::string DoctorQuery::url(Order order, long page, long size) const {
    using Item = std::pair<const char*, const std::string*>;
    // Holds pointers to the members instead of copies, which is sound because the list doesn't
    // outlive this call.
    std::vector<Item> items{{"provinceId", &provinceId},
                            {"cityId", &cityId},
                            {"provinceName", &provinceName},
                            {"cityName", &cityName},
                            {"grade", &grade},
                            {"hosId", &hosId},
                            {"departId", &departId},
                            {"departSubId", &departSubId}};
    // Standard meets neither condition for realDepartId, so in that order it is not sent even when
    // set.
    if (order == Order::RegionFinder) items.push_back({"realDepartId", &realDepartId});
    items.push_back({"diseaseId", &diseaseId});
    items.push_back({"typeCode", &typeCode});
    if (order != Order::HospitalPage) items.push_back({"titleId", &titleId});
    items.push_back({"orderType", &orderType});
    items.push_back({"userId", &userId});
    items.push_back({"keyWord", &keyWord});
    if (order == Order::HospitalPage) items.push_back({"realDepartId", &realDepartId});

    std::string query;
    // Empty values keep their name, so a fresh query begins "provinceId=0&cityId=&provinceName=".
    for (const auto& [name, value] : items) {
        if (!query.empty()) query += '&';
        query += name;
        query += '=';
        query += *value;
    }
    return pf::format("%@/doctorSearch/doctorList/%ld/%ld?%@", restBase(), page, size, query);
}

void DoctorListPaging::reset() {
    rows_ = pf::Value::array();
    hasNext_ = false;
}

bool DoctorListPaging::apply(const pf::Value& data) {
    const pf::Value& page = data["pageData"];
    if (!page.isArray()) return false;
    for (const auto& row : page.arrayValue()) rows_.addObject(row);
    // Counts after appending: 50 rows of a total of 120 leave more to load, 120 of 120 do not.
    hasNext_ = static_cast<std::int64_t>(rows_.count()) < data["totals"].integerValue();
    return true;
}

std::string provinceListURL() { return restBase() + "/provinceCity/province"; }
std::string cityListURL(const pf::Value& provinceId) {
    return pf::format("%@/provinceCity/city/%@", restBase(), provinceId);
}
std::string departmentListURL() { return restBase() + "/dict/department"; }
std::string departmentSubListURL(const pf::Value& departmentId) {
    return pf::format("%@/dict/departmentSub/%@", restBase(), departmentId);
}

}  // namespace qv
