// The doctor head row: photo, stars, name, title, department, hospital and
// the follow button (tag 1), from a doctor detail record. The consultation
// forms head their tables with it and hide the follow button.
#pragma once

#include <memory>

#include "widgets/DoctorRowDelegates.h"
#include "widgets/QVKDocButton.h"

namespace qv {

class QVKDocIconCell : public pf::UITableViewCell {
    PF_CLASS(QVKDocIconCell, pf::UITableViewCell)
public:
    explicit QVKDocIconCell(const pf::Value& record = pf::Value());

    std::weak_ptr<concernDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<concernDelegate> d) { delegate_ = std::move(d); }
    // Hides the views tagged 1 and 2 (the follow button).
    void leftAndRightButtonHidden();
    // The size of a text in the system font of the size, unbounded.
    static pf::CGSize setLabelFrame(const std::shared_ptr<pf::UILabel>& label, int fontSize, const std::string& text);

    // The follow button's title and image for an `attentionFlag` text.
    static void showFollowState(pf::UIButton& button, const std::string& flag);

private:
    std::weak_ptr<concernDelegate> delegate_;
    std::shared_ptr<QVKDocButton> follow_;
};

}  // namespace qv
