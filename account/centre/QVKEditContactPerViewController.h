// "编辑就诊人": changes a family member; the opener hands it the member's
// record with setCurItemDic. Without a new birth date the record's own is
// sent; untouched, the sex control sends the record's own code.
#pragma once

#include "account/centre/QVKContactPerFormViewController.h"
#include "core/KeyedProperties.h"

namespace qv {

class QVKEditContactPerViewController
    : public KeyedProperties<QVKEditContactPerViewController, QVKContactPerFormViewController> {
    PF_CLASS(QVKEditContactPerViewController, QVKContactPerFormViewController)
public:
    void setCurItemDic(const pf::Value& record) { dicItem_ = record.isDict() ? record : pf::Value::dict(); }
    // curItemDic, set by name by the family list.
    static const PropertyTable<QVKEditContactPerViewController>& propertyTable() {
        static const PropertyTable<QVKEditContactPerViewController> table{
            {"curItemDic", [](QVKEditContactPerViewController& s, const pf::Value& v) { s.setCurItemDic(v); }}};
        return table;
    }

protected:
    bool isEditForm() const override { return true; }
    std::string formTitle() const override { return "编辑就诊人"; }
    pf::UIColor bottomButtonColor() const override { return pf::UIColor::colorWithRed(0.302, 0.733, 0.996, 1); }
    pf::Value editedRecord() const override { return dicItem_; }

private:
    pf::Value dicItem_ = pf::Value::dict();
};

}  // namespace qv
