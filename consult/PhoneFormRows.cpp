/*
 * Builds two rows of a form: a text box with a strip of pictures and two input buttons, and a
 * balance row with a hand-made switch. Taps are passed to a delegate, and without one they have no
 * effect outside the cell. In the strip, creatImageView appends a thumbnail, its delete badge and
 * a new add button, while dele removes a pair and closes the gap. Both rely on byArray_, whose
 * order is the order on the strip and whose entries are the ids behind the view tags, and on
 * saveDeleCount_, which turns the caller's running number into a position.
 */
#include "consult/PhoneFormRows.h"

#include <algorithm>

#include "core/Look.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/media/ImageDownloader.h"

namespace qv {

using textkit::label;

namespace {

// Position on the strip of an element at x.
int stripPosition(pf::CGFloat x) { return static_cast<int>((x - 15) / 60); }

// Moves a view by one strip slot: 50 points of picture and 10 of gap. A null view, as from a tag
// lookup that found nothing, is skipped.
void slideLeft(const std::shared_ptr<pf::UIView>& v) {
    if (!v) return;
    pf::UIView::animateWithDuration(0.5, [v] {
        pf::CGRect f = v->frame();
        v->setFrame(pf::CGRectMake(f.origin.x - 60, f.origin.y, f.size.width, f.size.height));
    });
}

}  // namespace

QVKTextFiledCell::QVKTextFiledCell(const std::string& text) { initView(text); }

std::shared_ptr<pf::UIButton> QVKTextFiledCell::addButton(pf::CGFloat x, int tag) {
    auto add = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    add->setFrame(pf::CGRectMake(x, 0, 50, 50));
    add->setImage(pf::UIImage::imageNamed("pic_add"), pf::UIControlStateNormal);
    add->setAccessibilityLabel("添加图片");
    add->layer()->borderWidth = 0.5;
    add->layer()->borderColor = pf::UIColor::rgb255(230, 230, 230);
    // The tag lets creatImageView and dele find the current add button again through saveTag_.
    add->setTag(tag);
    // The row's controls live inside it: their actions may use it.
    std::weak_ptr<pf::UIButton> weakButton = add;
    add->addTarget(pf::action(*this, "addMore:",
                              [this, weakButton](const auto&) {
                                  if (auto d = delegate()) d->addImage(*this, weakButton.lock());
                              }),
                   pf::UIControlEventTouchUpInside);
    scrolView_->addSubview(add);
    return add;
}

// The text passed in is not used; the box starts empty, with the label acting as its placeholder.
void QVKTextFiledCell::initView(const std::string&) {
    pf::CGFloat W = screenWidth();
    auto content = contentView();
    textFile_ = std::make_shared<pf::UITextView>(pf::CGRectMake(10, 0, W - 20, 70));
    textFile_->setBackgroundColor(pf::UIColor::whiteColor());
    textFile_->setTag(8680);
    content->addSubview(textFile_);
    uilabel_ = label(pf::CGRectMake(17, 5, 100, 20), "病情描述", 12, grey(140));
    // Disabled and closed to touches, so a tap on the placeholder reaches the text box beneath it.
    uilabel_->setEnabled(false);
    uilabel_->setUserInteractionEnabled(false);
    uilabel_->setBackgroundColor(pf::UIColor::clearColor());
    uilabel_->setTag(8681);
    content->addSubview(uilabel_);
    scrolView_ = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 80, W, 50));
    scrolView_->setShowsHorizontalScrollIndicator(false);
    scrolView_->setShowsVerticalScrollIndicator(false);
    content->addSubview(scrolView_);
    addButton(15, 10000);
    auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, 138, W, 0.5));
    line->setImage(pf::UIImage::imageNamed("Line"));
    content->addSubview(line);
    // Both buttons are half the screen wide and differ in images, name and tag; the tag tells the
    // delegate's inputWay which one was tapped.
    auto inputButton = [&](pf::CGFloat x, const char* normal, const char* selected, const char* name, int tag) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(x, 138.5, W / 2, 40));
        b->setAccessibilityLabel(name);
        b->setBackgroundColor(pf::UIColor::whiteColor());
        b->setImage(pf::UIImage::imageNamed(normal), pf::UIControlStateNormal);
        b->setImage(pf::UIImage::imageNamed(selected), pf::UIControlStateSelected);
        b->setTag(tag);
        std::weak_ptr<pf::UIButton> weakButton = b;
        b->addTarget(pf::action(*this, "inPut:",
                                [this, weakButton](const auto&) {
                                    if (auto d = delegate()) d->inputWay(*this, weakButton.lock());
                                }),
                     pf::UIControlEventTouchUpInside);
        content->addSubview(b);
    };
    inputButton(0, "voice_icon_unselect", "voice_icon_select", "语音输入", 11);
    inputButton(W / 2, "image_icon_unselect", "image_icon_select", "添加图片", 12);
    auto divider = std::make_shared<pf::UIView>(pf::CGRectMake(W / 2 - 0.5, 143.5, 1, 30));
    divider->setBackgroundColor(pf::UIColor::rgb255(140, 140, 140));
    content->addSubview(divider);
}

// Also makes the cell the text box's delegate, which textViewDidChange needs to be called and so
// to clear the placeholder.
void QVKTextFiledCell::setDelegate(std::weak_ptr<TextDelegate> d) {
    delegate_ = std::move(d);
    textFile_->setDelegate(self<QVKTextFiledCell>());
}

void QVKTextFiledCell::textViewDidChange(pf::UITextView& textView) {
    uilabel_->setText(textView.text().empty() ? "病情描述" : "");
}

// The number a keeps counting across deletions, so the position is a minus the deletions: a = 3
// after one deletion gives slot 2, at x = 15 + 120 = 135.
void QVKTextFiledCell::creatImageView(int a, const std::string& url) {
    int p = a - saveDeleCount_;
    // The former add button is hidden, not removed; a new one with a new tag takes over at the end
    // of the strip.
    if (auto end = scrolView_->viewWithTag(saveTag_)) end->setHidden(true);
    int k = p;
    std::string pText = std::to_string(p);
    // After a deletion the position may already be in use as an id. With ids 0, 1, 2 and the
    // middle one deleted, 0 and 2 remain; the next picture has position 2, which is taken, so its
    // id becomes 3. Without this, two thumbnails would share a tag and dele could hit the wrong
    // one.
    if (deleClick_ && std::find(byArray_.begin(), byArray_.end(), pText) != byArray_.end()) {
        int largest = -1;
        for (const auto& id : byArray_) largest = std::max(largest, std::stoi(id));
        k = largest + 1;
    }
    auto thumbnail = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    thumbnail->setFrame(pf::CGRectMake(15 + 60.0 * p, 0, 50, 50));
    thumbnail->setBackgroundColor(pf::UIColor::grayColor());
    thumbnail->setAccessibilityLabel("查看图片");
    // Thumbnail and badge tags are built from the same id, 201 and 401 above it, so dele gets from
    // one to the other by subtracting 200.
    thumbnail->setTag(k + 201);
    std::weak_ptr<pf::UIButton> weakThumb = thumbnail;
    thumbnail->addTarget(pf::action(*this, "clickImag:",
                                    [this, weakThumb](const auto&) {
                                        if (auto d = delegate()) d->watchPhoto(*this, weakThumb.lock());
                                    }),
                         pf::UIControlEventTouchUpInside);
    scrolView_->addSubview(thumbnail);
    // Each fetch sets only its own button.
    pf::ImageDownloader::sharedManager().downloadImageWithURL(
        url, 0, [weakThumb](std::shared_ptr<pf::UIImage> image, auto, auto) {
            // A picture that arrives after its button is gone is dropped; a failed fetch leaves
            // the grey background.
            if (auto b = weakThumb.lock(); b && image) b->setImage(image, pf::UIControlStateNormal);
        });
    auto badge = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // Starts 10 points inside the thumbnail's right edge (15 + 50 - 10 = 55). It is added after
    // the thumbnail, so it lies on top and takes the tap there.
    badge->setFrame(pf::CGRectMake(55 + 60.0 * p, 0, 15, 15));
    badge->setImage(pf::UIImage::imageNamed("cell_del"), pf::UIControlStateNormal);
    badge->setAccessibilityLabel("删除图片");
    badge->setTag(k + 401);
    std::weak_ptr<pf::UIButton> weakBadge = badge;
    badge->addTarget(pf::action(*this, "dele:",
                                [this, weakBadge](const auto&) {
                                    if (auto b = weakBadge.lock()) dele(b);
                                }),
                     pf::UIControlEventTouchUpInside);
    scrolView_->addSubview(badge);
    // Appended last, to match the new picture's place at the end of the strip.
    byArray_.push_back(std::to_string(k));
    saveTag_ = a + 10001;
    addButton(75 + 60.0 * p, saveTag_);
    // Leaves room for the add button: at position 2 it spans 195 to 245, and the content width is
    // 125 + 120 = 245.
    scrolView_->setContentSize(pf::CGSizeMake(125 + 60.0 * p, 50));
}

void QVKTextFiledCell::dele(const std::shared_ptr<pf::UIButton>& badge) {
    // From now on creatImageView checks for ids already in use.
    deleClick_ = true;
    if (auto thumbnail = scrolView_->viewWithTag(badge->tag() - 200)) {
        thumbnail->setHidden(true);
        thumbnail->removeFromSuperview();
    }
    badge->setHidden(true);
    badge->removeFromSuperview();
    // The slot comes from the badge's place, not from its id, as the two differ after a deletion.
    // The badge in slot 2 is at x = 175, and (175 - 15) / 60 = 2.67 is cut to 2.
    int c = stripPosition(badge->frame().origin.x);
    // Runs before the erase below, while index c still belongs to the deleted picture and c + 1 is
    // its right-hand neighbour.
    for (std::size_t i = static_cast<std::size_t>(c) + 1; i < byArray_.size(); ++i) {
        int id = std::stoi(byArray_[i]);
        slideLeft(scrolView_->viewWithTag(id + 201));
        slideLeft(scrolView_->viewWithTag(id + 401));
    }
    if (c >= 0 && static_cast<std::size_t>(c) < byArray_.size()) byArray_.erase(byArray_.begin() + c);
    slideLeft(scrolView_->viewWithTag(saveTag_));
    // Makes the next creatImageView place its picture in the slot that the add button has just
    // moved to.
    ++saveDeleCount_;
    // Told last, when the strip is already up to date. The badge is off the screen but keeps its
    // tag, so the delegate can still read it.
    if (auto d = delegate()) d->deletePhoto(*this, badge);
}

QVKLBCell::QVKLBCell(const std::string& balance) { initView(balance); }

void QVKLBCell::initView(const std::string& balance) {
    pf::CGFloat W = screenWidth();
    // Ten coins count as one yuan: a balance of "125" is shown as worth 12.5.
    balanceLabel_ = label(pf::CGRectMake(80, 0, 200, 40),
                          pf::format("可用%@Qel币，抵%.01f¥", balance, pf::Value(balance).doubleValue() / 10), 12,
                          pf::UIColor::grayColor());
    contentView()->addSubview(balanceLabel_);
    switchView_ = std::make_shared<pf::UIView>(pf::CGRectMake(W - 69, 10, 50, 20));
    switchView_->layer()->borderWidth = 0.5;
    switchView_->layer()->borderColor = pf::UIColor::rgb255(142, 142, 142).colorWithAlphaComponent(0.8);
    switchView_->layer()->cornerRadius = 10;
    // The track and the knob run the same handler, so a tap on either part works.
    switchView_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "switchChange", [this](const auto&) { switchChange(); })));
    switchbutton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // The knob starts at the right end of the 50-point track: 50 - 20 = 30.
    switchbutton_->setFrame(pf::CGRectMake(30, 0, 20, 20));
    switchbutton_->setBackgroundColor(pf::UIColor::rgb255(77, 187, 254));
    switchbutton_->layer()->cornerRadius = 10;
    switchbutton_->setTag(34);
    switchbutton_->addTarget(pf::action(*this, "switchChange", [this](const auto&) { switchChange(); }),
                             pf::UIControlEventTouchUpInside);
    switchView_->addSubview(switchbutton_);
    contentView()->addSubview(switchView_);
}

// Moves nothing itself: the delegate receives the track and the knob and decides how they change.
void QVKLBCell::switchChange() {
    if (auto d = lbdelegate()) d->switchChange(*this, switchView_, switchbutton_);
}

}  // namespace qv
