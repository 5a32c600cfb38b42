// "添加地址": a new delivery address. The area must have been chosen with
// the picker (opening it sets 北京 通州 and an empty district).
#pragma once

#include "shop/QVKAddressFormViewController.h"

namespace qv {

class QVKAddAddressViewController : public QVKAddressFormViewController {
    PF_CLASS(QVKAddAddressViewController, QVKAddressFormViewController)
protected:
    bool isEditForm() const override { return false; }
};

}  // namespace qv
