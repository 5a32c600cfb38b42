// The answer to one survey item: one to five stars, a note of up to 50
// characters (the label counts what is left), and the submission (20902).
// Fewer than three stars need a note. An edit that would make the note
// longer than 50 characters is refused, a paste included.
#pragma once

#include <array>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QWZSurviceContentViewController : public pf::UIViewController, public pf::UITextViewDelegate {
    PF_CLASS(QWZSurviceContentViewController, pf::UIViewController)
public:
    static constexpr std::size_t kNoteLimit = 50;

    void setDic(pf::Value item) { dic_ = std::move(item); }
    // The star button of tag k (1 to 5).
    const std::shared_ptr<pf::UIButton>& star(int k) const { return stars_[static_cast<std::size_t>(k - 1)]; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void initViews();
    void starButtonOnPressed(int tag);
    void commitButtonOnPressed();
    void hideKeyboard();

    void textViewDidBeginEditing(pf::UITextView& textView) override;
    bool textViewShouldChangeTextInRange(pf::UITextView& textView, pf::NSRange range, const std::string& text) override;

private:
    void lightStars(int from, int to, const char* image);

    pf::Value dic_, admId_, surUser_;
    int starLevel_ = 0;
    std::shared_ptr<pf::UITextView> contentTextView_;
    std::shared_ptr<pf::UILabel> limitLabel_;
    std::array<std::shared_ptr<pf::UIButton>, 5> stars_;
    std::shared_ptr<pf::UIButton> commitButton_;
    std::shared_ptr<pf::UITapGestureRecognizer> tapGesture_;
};

}  // namespace qv
