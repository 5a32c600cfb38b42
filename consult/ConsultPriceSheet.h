// The price sheet of the video and phone forms: a dimming view over the
// window's bounds and, below the screen, a table of the doctor's options
// (88 points a row under a 47-point header with a close button and
// "选择咨询费用"), the chosen one checked. Opening slides it up to rest on
// the bottom of the form (H − 64 − 47 − 88n); closing, by the dimming view
// or the close button, slides it back to y = H. The form's view holds both.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIKit.h"

namespace qv {

// The sheet's 47-point white header: close button (image "cancel2"), the
// centred title "选择咨询费用" and the hairline "Line" at y 46.5. The fee
// chooser shows it too.
std::shared_ptr<pf::UIView> priceSheetHeader(pf::CGFloat width, std::function<void()> close);

class ConsultPriceSheet : public pf::NSObject, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(ConsultPriceSheet, pf::NSObject)
public:
    // Made and put in the view (hidden dimming view, sheet at y = H).
    static std::shared_ptr<ConsultPriceSheet> install(const std::shared_ptr<pf::UIView>& view, pf::Value options,
                                                      double duration);

    // Runs after a choice, before the sheet closes.
    std::function<void(std::int64_t index)> onChoose;

    void open();
    void close();
    std::int64_t index() const { return index_; }
    pf::CGFloat openY() const;

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView&,
                                                                        const pf::NSIndexPath& ip) override;
    // The doctor's options, in their order.
    pf::Value tableViewRecordKeyForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override {
        return pf::formRowKey(ip);
    }
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) override { return 88; }
    void tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) override;

private:
    void slide(pf::CGFloat y);
    pf::Value options_;
    double duration_ = 0.35;
    std::int64_t index_ = 0;
    std::shared_ptr<pf::UIView> alphaView_;
    std::shared_ptr<pf::UITableView> tableView_;
};

}  // namespace qv
