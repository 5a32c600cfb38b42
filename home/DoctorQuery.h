// The doctor search of the REST server and what the finders, the hospital
// page and the disease page share of it: the parameters, written in one of
// three fixed orders (every parameter always, values as plain text: the
// request layer encrypts the whole path), the paging by `totals` and the
// four dictionary requests of the region and department
// panels.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace qv {

struct DoctorQuery {
    enum class Order {
        Standard,      // the filter finder and the disease page
        HospitalPage,  // no titleId; realDepartId last
        RegionFinder,  // realDepartId between departSubId and diseaseId
    };

    std::string provinceId = "0", cityId, provinceName, cityName, grade, hosId, departId, departSubId, realDepartId,
                diseaseId, typeCode, titleId, orderType, userId, keyWord;

    // "{REST base}/doctorSearch/doctorList/<page>/<size>?<parameters>".
    std::string url(Order order, long page, long size = 50) const;
};

// The rows of a paged query so far and whether more pages exist.
class DoctorListPaging {
public:
    void reset();
    // A successful answer's `data`: an array `pageData` is appended (no
    // de-duplication) and hasNext becomes rows < integer `totals` (missing
    // or not numeric: 0). Without an array nothing changes. Answers
    // whether the rows grew or the flag was set.
    bool apply(const pf::Value& data);
    const pf::Value& rows() const { return rows_; }
    bool hasNext() const { return hasNext_; }

private:
    pf::Value rows_ = pf::Value::array();
    bool hasNext_ = false;
};

// The dictionary requests of the panels.
std::string provinceListURL();
std::string cityListURL(const pf::Value& provinceId);
std::string departmentListURL();
std::string departmentSubListURL(const pf::Value& departmentId);

}  // namespace qv
