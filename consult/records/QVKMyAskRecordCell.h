// One consultation of the records: doctor, department, the status in its
// colour, the question, the price, the date, and the buttons the status
// allows (delete, pay, rate, refund), which only report their action code.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKMyAskRecordCell : public pf::UITableViewCell {
    PF_CLASS(QVKMyAskRecordCell, pf::UITableViewCell)
public:
    enum Action : long { kDelete = 1, kPay = 2, kRate = 3, kRefund = 4 };
    using AdviceRecordBlock = std::function<void(const pf::Value& record, long action)>;

    // initWithDictionary:
    explicit QVKMyAskRecordCell(const pf::Value& record);

    void setAdviceRecordBlock(AdviceRecordBlock block) { adviceRecordBlock_ = std::move(block); }
    // The pressed button's tag to its action code, told to the block.
    void buttonAction(long tag);

    // The colour of a status text; none leaves the label's own.
    static std::optional<pf::UIColor> statusColor(const std::string& status);
    // The status text a row shows: status_desc, or "暂无数据".
    static std::string statusText(const pf::Value& record);

private:
    void addButton(const std::string& title, long tag, pf::CGFloat x, pf::CGFloat width, pf::CGFloat y,
                   const pf::UIColor& color, double fontSize, bool filled);
    pf::Value detailDict_;
    AdviceRecordBlock adviceRecordBlock_;
};

}  // namespace qv
