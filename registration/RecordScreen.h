// A screen that shows one hospital record, received as `dictionary` (by
// name too: each screen lists it in its own property table), in the rows of
// its table, and pops itself with the back action. The screen declares its
// rows, its table and its data source.
#pragma once

#include <utility>

#include "core/KeyedProperties.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

template <class Self>
class RecordScreen : public KeyedProperties<Self, pf::UIViewController>,
                     public pf::UITableViewDataSource,
                     public pf::UITableViewDelegate {
public:
    void setDictionary(pf::Value record) { dictionary_ = std::move(record); }

    void backAction() {
        if (auto nav = this->navigationController()) nav->popViewControllerAnimated(true);
    }

protected:
    explicit RecordScreen(pf::Value record = {}) : dictionary_(std::move(record)) {}

    pf::Value dictionary_;
};

}  // namespace qv
