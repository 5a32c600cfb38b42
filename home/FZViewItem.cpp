/*
 * Lays out a tile and turns its touches into calls on the delegate. The delegate is held weakly
 * and locked anew for each event, so a tile whose delegate is gone ignores touches instead of
 * keeping it alive or calling a dead object. A long press passes through pressed, which remembers
 * where it began and gives that point to the delegate with each move and at the end.
 */
#include "home/FZViewItem.h"

#include "core/Look.h"

namespace qv {

FZViewItem::FZViewItem(const pf::CGRect& frame, long index) : pf::UIView(frame), index_(index) {
    pf::CGFloat w = frame.size.width, h = frame.size.height;
    setBackgroundColor(pf::UIColor::clearColor());
    icon_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // The icon is a square as wide as the tile and the title gets the height left over, so the
    // frame must be taller than wide. A tile of 80 by 100 leaves the title 20 high and, with 5
    // more on each side, 90 wide.
    icon_->setFrame(pf::CGRectMake(0, 0, w, w));
    icon_->addTarget(pf::action(*this, "pushDetail:",
                                [this](const auto&) {
                                    if (auto d = delegate_.lock()) d->pushDetail(*this);
                                }),
                     pf::UIControlEventTouchUpInside);
    addSubview(icon_);
    title_ = std::make_shared<pf::UILabel>(pf::CGRectMake(-5, w, w + 10, h - w));
    title_->setFont(pf::UIFont::boldSystemFontOfSize(14));
    title_->setTextColor(grey(140));
    title_->setTextAlignment(pf::NSTextAlignment::Center);
    addSubview(title_);
    deleteButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    deleteButton_->setFrame(pf::CGRectMake(w - 15, 0, 15, 15));
    deleteButton_->setImage(pf::UIImage::imageNamed("deletbutton.png"), pf::UIControlStateNormal);
    deleteButton_->setAccessibilityLabel("删除");
    deleteButton_->setHidden(true);
    addSubview(deleteButton_);
    press_ = std::make_shared<pf::UILongPressGestureRecognizer>();
    // The handler ignores its argument and reads press_, so the member must stay set as long as
    // the gesture can fire.
    press_->addTarget(pf::action(*this, "longPress:", [this](const auto&) { pressed(*press_); }));
    addGestureRecognizer(press_);
}

std::shared_ptr<FZViewItem> FZViewItem::initWithFrame(const pf::CGRect& frame, long index) {
    return std::make_shared<FZViewItem>(frame, index);
}

void FZViewItem::setModel(const pf::Value& record) {
    model_ = record;
    icon_->setBackgroundImage(pf::UIImage::imageNamed(record["imageName"].str()), pf::UIControlStateNormal);
    // The icon button has a picture but no text, so the title is what a screen reader can speak.
    icon_->setAccessibilityLabel(record["title"].str());
    title_->setText(record["title"].str());
}

void FZViewItem::deleteAction() {
    if (auto d = delegate_.lock()) d->viewItemDeletedFromSuperView(*this);
}

void FZViewItem::pressed(pf::UIGestureRecognizer& gesture) {
    auto d = delegate_.lock();
    if (!d) return;
    switch (gesture.state()) {
        case pf::UIGestureRecognizerState::Began:
            // Taken in the tile's own coordinates, so it tells where on the tile the finger took
            // hold, wherever the tile is later moved.
            pressPoint_ = gesture.locationInView(this);
            d->ViewItemEnterEditingMode(*this);
            break;
        case pf::UIGestureRecognizerState::Changed:
            d->viewItemMovingWithItem(*this, gesture, pressPoint_);
            break;
        case pf::UIGestureRecognizerState::Ended:
            d->viewItemDidMoved(*this, pressPoint_, gesture);
            break;
        default:
            break;
    }
}

}  // namespace qv
