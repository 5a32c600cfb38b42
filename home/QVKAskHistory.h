// The service row of the doctor page: four columns (picture and text, phone,
// video, appointment request) with icon, title and price, the free-clinic
// badge "义诊" (tag 9999 inside the first column, tag 10001), and four clear
// buttons (tags 11 to 14) that react only for a service on offer.
#pragma once

#include <memory>

#include "widgets/DoctorRowDelegates.h"

namespace qv {

class QVKAskHistory : public pf::UITableViewCell {
    PF_CLASS(QVKAskHistory, pf::UITableViewCell)
public:
    explicit QVKAskHistory(const pf::Value& record = pf::Value());

    std::weak_ptr<modelDeleagate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<modelDeleagate> d) { delegate_ = std::move(d); }

    // Whether the free clinic has places today: `yizhen` has an `id`, its
    // `isopenclinic` reads 1 and its `waiting_num` above 0.
    static bool freeClinicOpen(const pf::Value& record);

private:
    std::weak_ptr<modelDeleagate> delegate_;
};

}  // namespace qv
