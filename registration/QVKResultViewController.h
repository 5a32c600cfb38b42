// The end of a registration: "付款成功" after an online payment (title
// "挂号"), "预约成功" after a booking (title "预约"), with the doctor, the
// hospital, the clinic and the period of the booked schedule entry, and the
// way on to the registration records.
#pragma once

#include <memory>
#include <string>

#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKResultViewController : public KeyedProperties<QVKResultViewController, pf::UIViewController> {
    PF_CLASS(QVKResultViewController, pf::UIViewController)
public:
    void setResultDic(pf::Value entry) { resultDic_ = std::move(entry); }
    void setIsPay(bool paid) { isPay_ = paid; }
    // Set by name: resultDic, isPay.
    static const PropertyTable<QVKResultViewController>& propertyTable();

    void viewDidLoad() override;
    void gotoRecord();

private:
    std::shared_ptr<pf::UITableView> myTable() const { return myTable_.lock(); }
    void buildTableView();
    void buildOrderView();
    void buildHeadView();

    pf::Value resultDic_;
    bool isPay_ = false;
    std::string hospitalName_;
    std::shared_ptr<pf::UIView> orderView_;
    std::weak_ptr<pf::UITableView> myTable_;
};

}  // namespace qv
