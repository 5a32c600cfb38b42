// Rows of the phone consultation form.
//
// QVKTextFiledCell, the description row: the text view (tag 8680) with its
// placeholder "病情描述" (tag 8681), a strip of thumbnails with an add button
// and delete badges, and the voice (tag 11) and picture (tag 12) buttons.
// The strip's arithmetic: display position p at x 15 + 60p, its badge at
// 55 + 60p, the add button after it; any element's position is
// (x − 15) / 60. A thumbnail's identity k gives the tags k + 201 and badge
// k + 401; add buttons are 10000 + the number of thumbnails made. A
// deletion slides the later thumbnails and the add button 60 points left.
// The row only lays out; its delegate (the form) talks to the server.
//
// QVKLBCell, the Qel币 row: the balance, its worth in yuan and a two-state
// switch whose look the delegate toggles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIKit.h"

namespace qv {

class QVKTextFiledCell;

class TextDelegate {
public:
    virtual ~TextDelegate() = default;
    virtual void inputWay(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) = 0;
    virtual void addImage(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) = 0;
    virtual void watchPhoto(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) = 0;
    virtual void deletePhoto(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) = 0;
};

class QVKTextFiledCell : public pf::UITableViewCell, public pf::UITextViewDelegate {
    PF_CLASS(QVKTextFiledCell, pf::UITableViewCell)
public:
    explicit QVKTextFiledCell(const std::string& text = "");
    void initView(const std::string& text);

    std::shared_ptr<TextDelegate> delegate() const { return delegate_.lock(); }
    // Also makes the row its text view's delegate.
    void setDelegate(std::weak_ptr<TextDelegate> d);
    const std::shared_ptr<pf::UITextView>& textFile() const { return textFile_; }
    const std::shared_ptr<pf::UILabel>& uilabel() const { return uilabel_; }

    // Adds the thumbnail of the picture at the address; index: the number
    // of thumbnails the delegate made before.
    void creatImageView(int index, const std::string& url);
    // The badge's thumbnail goes; the later ones slide left.
    void dele(const std::shared_ptr<pf::UIButton>& badge);

    void textViewDidChange(pf::UITextView& textView) override;

private:
    std::shared_ptr<pf::UIButton> addButton(pf::CGFloat x, int tag);
    std::weak_ptr<TextDelegate> delegate_;
    std::shared_ptr<pf::UITextView> textFile_;
    std::shared_ptr<pf::UILabel> uilabel_;
    std::shared_ptr<pf::UIScrollView> scrolView_;
    std::vector<std::string> byArray_;
    int saveTag_ = 10000;
    bool deleClick_ = false;
    int saveDeleCount_ = 0;
};

class QVKLBCell;

class LBDelegate {
public:
    virtual ~LBDelegate() = default;
    virtual void switchChange(QVKLBCell& cell, const std::shared_ptr<pf::UIView>& track,
                              const std::shared_ptr<pf::UIButton>& knob) = 0;
};

class QVKLBCell : public pf::UITableViewCell {
    PF_CLASS(QVKLBCell, pf::UITableViewCell)
public:
    explicit QVKLBCell(const std::string& balance = "");
    void initView(const std::string& balance);
    std::shared_ptr<LBDelegate> lbdelegate() const { return lbdelegate_.lock(); }
    void setLbdelegate(std::weak_ptr<LBDelegate> d) { lbdelegate_ = std::move(d); }
    void switchChange();

private:
    std::weak_ptr<LBDelegate> lbdelegate_;
    std::shared_ptr<pf::UILabel> balanceLabel_;
    std::shared_ptr<pf::UIView> switchView_;
    std::shared_ptr<pf::UIButton> switchbutton_;
};

}  // namespace qv
