/*
 * Draws a bar that opens a list of cards below itself, over a dimming view. The owner sets the
 * frame, arrow image and containing view, then calls defaultSettings to build the views, and
 * reloadData whenever it has refilled the card list, which both share. Taps on the bar and on the
 * dimming view meet in tapAction, which opens or closes by isOpen_. Choosing a row changes the
 * title, folds the list and tells the delegate.
 */
#include "registration/LMComBoxView.h"

#include <cmath>

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyScope.h"
#include "registration/HospitalContext.h"
#include "registration/HospitalScreens.h"

namespace qv {

using pf::Value;

namespace {
const pf::UIColor kLine = RGB(219, 217, 216);
}

std::string LMComBoxView::titleOfCard(const Value& card) {
    return pf::format("%@   就诊卡%@", card["patientName"], card["patientCard"]);
}

std::string LMComBoxView::currentTitle() const { return titleLabel_ ? titleLabel_->text() : std::string(); }

// Reads the frame, arrow image name and containing view once, so they must be set before. Call it
// once: a second call would lay another bar over the first. The box must already be held by a
// shared pointer, since self() is taken here.
void LMComBoxView::defaultSettings() {
    pf::CGFloat w = bounds().size.width, h = bounds().size.height;
    auto button = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, w, h));
    button->setClipsToBounds(true);
    button->layer()->borderWidth = 0.5;
    button->layer()->borderColor = kLine;
    button->addTarget(pf::action(*this, "tapAction", [this](const auto&) { tapAction(); }),
                      pf::UIControlEventTouchUpInside);
    addSubview(button);

    titleLabel_ = std::make_shared<pf::UILabel>(pf::CGRectMake(2, 0, w - 17, h));
    titleLabel_->setFont(AllMethod::getFontWithSize(16));
    titleLabel_->setTextColor(pf::UIColor::whiteColor());
    titleLabel_->setTextAlignment(pf::NSTextAlignment::Center);
    titleLabel_->setBackgroundColor(pf::UIColor::clearColor());
    button->addSubview(titleLabel_);
    showTitle("");

    arrow_ = std::make_shared<pf::UIImageView>(pf::UIImage::imageNamed(arrowImgName_));
    pf::CGFloat aw = arrow_->frame().size.width;
    // The centre lies the arrow's width plus 15 from the right edge: a bar 200 wide with an arrow
    // 10 wide puts it at 175.
    arrow_->setCenter(pf::CGPointMake(w - aw - 15, h / 2));
    button->addSubview(arrow_);

    isOpen_ = false;
    pf::CGRect f = frame();
    // The list is a sibling of the box in the containing view, so its place comes from frame(),
    // not bounds(): directly under the bar. Height 0 is the closed state.
    listTable_ = std::make_shared<pf::UITableView>(pf::CGRectMake(f.origin.x, f.origin.y + h, w, 0));
    listTable_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    listTable_->setDataSource(self<LMComBoxView>());
    listTable_->setDelegate(self<LMComBoxView>());
    listTable_->layer()->borderWidth = 0.5;
    listTable_->layer()->borderColor = kLine;
    if (auto sup = supView_.lock()) sup->addSubview(listTable_);
    // Open, the list is a pop-up for the keys with the bar that opened it:
    // its rows are the stops, Enter chooses, Escape closes it as the bar does.
    std::weak_ptr<LMComBoxView> weak = self<LMComBoxView>();
    // The box owns the list, so the handler holds the box weakly to avoid a cycle. The isOpen_
    // test keeps Escape from closing a list that is already folding away.
    pf::KeyScope::panel(listTable_,
                        [weak] {
                            if (auto self = weak.lock(); self && self->isOpen_) self->close();
                        },
                        {button});

    pf::CGRect screen = screenBounds();
    // Only built here; open() puts it into the containing view and close() takes it out.
    maskView_ = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screen.size.width, screen.size.height));
    maskView_->setBackgroundColor(pf::UIColor::blackColor());
    maskView_->addGestureRecognizer(std::make_shared<pf::UITapGestureRecognizer>(
        pf::action(*this, "tapAction", [this](const auto&) { tapAction(); })));
}

// With no cards it returns before setCurrentTitle, which would index the empty list; the stored
// current card is then left as it was.
void LMComBoxView::reloadData() {
    if (listTable_) listTable_->reloadData();
    if (count() == 0) {
        showTitle(emptyTitle_);
        return;
    }
    // An index beyond the list falls back to the first card and stays there: 3 with two cards
    // becomes 0, and is still 0 when a later reload brings five.
    if (defaultIndex_ < 0 || static_cast<std::size_t>(defaultIndex_) >= count()) defaultIndex_ = 0;
    setCurrentTitle(defaultIndex_);
}

// The index is not checked and must be below count(). defaultIndex_ is not changed, so the next
// reload goes back to the default card.
void LMComBoxView::setCurrentTitle(std::int64_t index) {
    Value card = (*titlesList_)[static_cast<std::size_t>(index)];
    showTitle(titleOfCard(card));
    HospitalContext::setPatient(card);
}

// The bar says the card chosen; without one, it is still the card chooser.
void LMComBoxView::showTitle(const std::string& text) {
    // Before defaultSettings there is no bar to write on, though setCurrentTitle still stores the
    // card.
    if (!titleLabel_) return;
    titleLabel_->setText(text);
    if (auto button = titleLabel_->superview()) button->setAccessibilityLabel(text.empty() ? "选择就诊卡" : "");
}

// Reads isOpen_, so open() and close() set the flag first.
void LMComBoxView::turnArrow() {
    arrow_->setTransform(isOpen_ ? pf::CGAffineTransformRotate(pf::CGAffineTransformIdentity, M_PI)
                                 : pf::CGAffineTransformIdentity);
}

// Other boxes are closed first, so one list is open at a time in the containing view. An empty box
// runs the tap event instead of opening; without such an event it opens an empty list.
void LMComBoxView::tapAction() {
    closeOtherCombox();
    if (count() == 0 && onTapEvent_) {
        onTapEvent_();
        return;
    }
    if (isOpen_) close();
    else open();
}

void LMComBoxView::open() {
    isOpen_ = true;
    turnArrow();
    pf::CGRect f = listTable_->frame();
    maskView_->setAlpha(0);
    // Placed below the box, the dimming view leaves the bar uncovered, so a tap on the bar still
    // reaches it.
    if (auto sup = supView_.lock()) sup->insertSubviewBelowSubview(maskView_, self<LMComBoxView>());
    // The animation block runs within this call, so it can use f by reference.
    pf::UIView::animateWithDuration(0.3, [&] {
        maskView_->setAlpha(0.75);
        // Row 0 exists only when there is a card; scrolling to it in an empty table would fail.
        if (count() > 0)
            listTable_->scrollToRowAtIndexPath(pf::NSIndexPath::indexPathForRow(0, 0),
                                               pf::UITableViewScrollPosition::Top, true);
        if (auto sup = supView_.lock()) {
            // close() takes the list out of the containing view when it has folded, so each
            // opening adds it again, in front of the dimming view and the box.
            sup->addSubview(listTable_);
            sup->bringSubviewToFront(listTable_);
        }
        pf::CGFloat height = tableHeight_ > 0 ? tableHeight_ : 250;
        pf::CGFloat room = screenHeight() - f.origin.y;
        // Keeps the list on the screen: with y at 500, the default height of 250 and a screen 667
        // high, 750 is too far down and the height becomes 167.
        if (f.origin.y + height > screenHeight()) height = room;
        listTable_->setFrame(pf::CGRectMake(f.origin.x, f.origin.y, f.size.width, height));
    });
}

// Closed at once for the keys and the next tap (a tap opens it again at
// once); it folds away meanwhile.
void LMComBoxView::close() {
    isOpen_ = false;
    turnArrow();
    pf::CGRect f = listTable_->frame();
    pf::UIView::animateWithDuration(
        0.3,
        [&] {
            listTable_->setFrame(pf::CGRectMake(f.origin.x, f.origin.y, f.size.width, 0));
            maskView_->setAlpha(0);
        },
        [self = self<LMComBoxView>()](bool) {
            // If a tap opened the list again during the 0.3 s, removing the views now would take
            // away the open list.
            if (self->isOpen_) return;
            self->maskView_->removeFromSuperview();
            self->listTable_->removeFromSuperview();
        });
}

// Looks only at direct subviews of this box's containing view; boxes elsewhere are not reached.
void LMComBoxView::closeOtherCombox() {
    auto sup = supView_.lock();
    if (!sup) return;
    for (const auto& v : sup->subviews()) {
        auto other = std::dynamic_pointer_cast<LMComBoxView>(v);
        if (other && other.get() != this && other->isOpen_) other->close();
    }
}

void LMComBoxView::deSelectedRow() {
    if (auto ip = listTable_->indexPathForSelectedRow()) listTable_->deselectRowAtIndexPath(*ip, true);
}

std::int64_t LMComBoxView::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(count());
}

// Tied to the cell's layout, which uses a label 60 high, a line at 59.5 and a centre at 30; change
// them together.
pf::CGFloat LMComBoxView::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) { return 60; }

std::shared_ptr<pf::UITableViewCell> LMComBoxView::tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                                  const pf::NSIndexPath& ip) {
    pf::CGFloat w = bounds().size.width;
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    std::shared_ptr<pf::RichTextLabel> label;
    // Label and dividing line are added only to a new cell; a reused one finds its label by tag 1
    // and gets fresh text and mark below.
    if (!cell) {
        cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "cell");
        cell->setBackgroundColor(pf::UIColor::clearColor());
        label = std::make_shared<pf::RichTextLabel>(pf::CGRectMake(15, 0, w - 30, 60));
        label->setTag(1);
        cell->contentView()->addSubview(label);
        auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 59.5, w, 0.5));
        line->setBackgroundColor(kLine);
        cell->contentView()->addSubview(line);
    } else {
        label = std::dynamic_pointer_cast<pf::RichTextLabel>(cell->contentView()->viewWithTag(1));
    }
    Value card = (*titlesList_)[static_cast<std::size_t>(ip.row)];
    // The mark follows the stored card, not a row number, so a reordered list still marks the
    // right one. A cell already drawn keeps its mark until the table asks for it again.
    bool current = HospitalContext::sameCard(HospitalContext::patient(), card);
    cell->setAccessoryType(current ? pf::UITableViewCellAccessoryType::Checkmark
                                   : pf::UITableViewCellAccessoryType::None);
    const char* markup = current ? "<font size=16 color='#79a9ef'>%@</font><font size=14 color='#79a9ef'>\t就诊卡 "
                                   "%@</font><p><font size=16 color='#79a9ef'>%@</font></p>"
                                 : "<font size=16 color='#4a4a4a'>%@</font><font size=14 color='#9b9b9b'>\t就诊卡 "
                                   "%@</font><p><font size=16 color='#4a4a4a'>%@</font></p>";
    label->setText(pf::format(markup, card["patientName"], card["patientCard"], card["idNo"]));
    pf::CGRect lf = label->frame();
    // The height is fitted to the new text, then the label is centred in the row: a text 44 high
    // ends up at y 8.
    label->setFrame(pf::CGRectMake(lf.origin.x, 0, lf.size.width, label->optimumSize().height));
    label->setCenter(pf::CGPointMake(label->center().x, 30));
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::Gray);
    return cell;
}

// The title is changed and the closing begun before the delegate hears of the choice, so it finds
// currentTitle() already new. The chosen card is not stored as the current one here.
void LMComBoxView::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    showTitle(titleOfCard((*titlesList_)[static_cast<std::size_t>(ip.row)]));
    close();
    if (auto d = delegate_.lock()) d->selectAtIndexInCombox(static_cast<std::int32_t>(ip.row), *this);
    // The delayed block holds the box, so it still exists when the row's highlight is cleared.
    auto self = this->self<LMComBoxView>();
    pf::RunLoop::main().after(0.2, [self] { self->deSelectedRow(); });
}

}  // namespace qv
