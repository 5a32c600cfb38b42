// The edit form of a delivery address (titled "添加地址" like the add form);
// the list hands it the address with setCurItemDic. Untouched, the area is
// the address's own.
#pragma once

#include "core/KeyedProperties.h"
#include "shop/QVKAddressFormViewController.h"

namespace qv {

class QVKEditAddressViewController
    : public KeyedProperties<QVKEditAddressViewController, QVKAddressFormViewController> {
    PF_CLASS(QVKEditAddressViewController, QVKAddressFormViewController)
public:
    void setCurItemDic(const pf::Value& address) { dicItem_ = address.isDict() ? address : pf::Value::dict(); }
    static const PropertyTable<QVKEditAddressViewController>& propertyTable() {
        static const PropertyTable<QVKEditAddressViewController> table{
            {"curItemDic", [](QVKEditAddressViewController& s, const pf::Value& v) { s.setCurItemDic(v); }}};
        return table;
    }

protected:
    bool isEditForm() const override { return true; }
    pf::Value editedAddress() const override { return dicItem_; }

private:
    pf::Value dicItem_ = pf::Value::dict();
};

}  // namespace qv
