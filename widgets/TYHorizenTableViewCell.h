// The item view of the horizontal table: a plain view with its reuse
// identifier, the index it shows (-1 while it waits in a reuse queue) and
// a selected flag that subclasses show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

class TYHorizenTableViewCell : public pf::UIView {
    PF_CLASS(TYHorizenTableViewCell, pf::UIView)
public:
    // The phone's interface file of a cell: here, a function that builds it.
    using Nib = std::function<std::shared_ptr<TYHorizenTableViewCell>()>;

    // initWithReuseIdentifier:
    explicit TYHorizenTableViewCell(const std::string& identifier = {});
    static std::shared_ptr<TYHorizenTableViewCell> cellWithNib(const Nib& nib, const std::string& identifier);

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    std::int64_t index() const { return index_; }
    void setIndex(std::int64_t index) { index_ = index; }
    bool isSelected() const { return selected_; }
    // Stores the flag; subclasses show it.
    virtual void setSelected(bool selected, bool animated) { selected_ = selected; }
    // Called when the cell goes into a reuse queue.
    virtual void didDequeUnuseCell() {}

protected:
    void inspect(pf::Dict& node) const override;

private:
    std::string identifier_;
    std::int64_t index_ = -1;
    bool selected_ = false;
};

}  // namespace qv
