/*
 * Builds a table row's cell and lays out its parts. Labels and the image view are made when first
 * asked for and live in the content view, while the accessory view and the delete button are
 * placed in the cell's own coordinates. Changes to these parts mark the layout as stale, and the
 * layout pass works out each frame again from the current bounds, style and parts, so the order in
 * which a caller configures the cell doesn't matter. Selection swaps a background view in or out
 * at once, without waiting for layout.
 */
#include "platform/ui/UITableViewCell.h"

#include "platform/ui/TextMetrics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace pf {

namespace {
// Used for the left edge, the gap after the image, the gap right of the accessory view and the
// padding on each side of the delete button's title.
constexpr CGFloat kMargin = 15;
}

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::whiteColor());
    contentView_ = std::make_shared<UIView>(bounds());
    addSubview(contentView_);
}

// Drops an earlier button first, so a second call replaces the title and action rather than
// stacking buttons. The button's handler owns commit, which must hold a callable, since calling an
// empty std::function throws.
void UITableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> commit) {
    hideDeleteConfirmation();
    deleteButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    deleteButton_->setBackgroundColor(UIColor::rgb255(255, 59, 48));
    deleteButton_->setTitle(title, UIControlStateNormal);
    deleteButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    deleteButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    deleteButton_->addTarget(
        nullptr, "commitDelete:", [commit = std::move(commit)](const auto&) { commit(); }, UIControlEventTouchUpInside);
    addSubview(deleteButton_);
    setNeedsLayout();
}

void UITableViewCell::hideDeleteConfirmation() {
    if (!deleteButton_) return;
    deleteButton_->removeFromSuperview();
    deleteButton_.reset();
    setNeedsLayout();
}

// Asking for the label creates it, so code that only wants to know whether one exists must test
// the field, as layoutSubviews does. The font is fixed at creation: bold 15 for Value2, 17 for
// Value1, 18 otherwise.
std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<UILabel>();
        bool small = style_ == UITableViewCellStyle::Value2;
        textLabel_->setFont(small ? UIFont::boldSystemFontOfSize(15)
                                  : UIFont::systemFontOfSize(style_ == UITableViewCellStyle::Value1 ? 17 : 18));
        if (small) {
            textLabel_->setTextColor(UIColor::systemTintColor());
            textLabel_->setTextAlignment(NSTextAlignment::Right);
        }
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// Null for the Default style, so callers must check before use.
std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    if (style_ == UITableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<UILabel>();
        switch (style_) {
            case UITableViewCellStyle::Value1:
                detailTextLabel_->setFont(UIFont::systemFontOfSize(17));
                detailTextLabel_->setTextColor(UIColor::rgb255(142, 142, 147));
                detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
                break;
            case UITableViewCellStyle::Value2:
                detailTextLabel_->setFont(UIFont::systemFontOfSize(15));
                break;
            default:
                detailTextLabel_->setFont(UIFont::systemFontOfSize(12));
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> v) { replaceOwnedSubview(accessoryView_, std::move(v)); }

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> v) {
    replaceOwnedSubview(backgroundView_, std::move(v), 0);
}

// The unnamed animation flag is ignored.
void UITableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (selectedBackgroundView_ && selectionStyle_ != UITableViewCellSelectionStyle::None) {
        if (selected) {
            selectedBackgroundView_->setFrame(bounds());
            // Index 1 keeps it just above the background view, which sits at 0; without one it
            // goes to the very back. Either way it stays beneath the content.
            insertSubviewAtIndex(selectedBackgroundView_, backgroundView_ ? 1 : 0);
        } else {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
}

void UITableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

void UITableViewCell::layoutSubviews() {
    CGRect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    CGFloat accessoryWidth = 0;
    if (accessoryView_) {
        // Only the size is kept from the old frame. The origin is computed afresh, so the delete
        // button's shift below doesn't add up over repeated passes.
        CGSize s = accessoryView_->frame().size;
        accessoryView_->setFrame(
            CGRectMake(b.size.width - kMargin - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        accessoryWidth = s.width + kMargin;
    } else if (accessoryType_ != UITableViewCellAccessoryType::None) {
        // A built-in accessory type only reserves room here: a 320 wide cell leaves 287 for the
        // content.
        accessoryWidth = 33;
    }
    // The delete button takes the right edge; the content and accessory
    // move left by its width.
    CGFloat shift = 0;
    if (deleteButton_) {
        // A title 30 wide gives 60: in a 320 wide cell the button starts at 260 and the content at
        // -60.
        shift = deleteButton_->sizeThatFits(b.size).width + 2 * kMargin;
        deleteButton_->setFrame(CGRectMake(b.size.width - shift, 0, shift, b.size.height));
        bringSubviewToFront(deleteButton_);
        if (accessoryView_) accessoryView_->setFrame(CGRectOffset(accessoryView_->frame(), -shift, 0));
    }
    // The shift moves the origin but not the width, so text doesn't wrap anew when the button
    // appears.
    contentView_->setFrame(CGRectMake(-shift, 0, b.size.width - accessoryWidth, b.size.height));

    CGFloat W = contentView_->bounds().size.width, H = b.size.height, x = kMargin;
    // An image view without an image takes no room. With an image 29 wide, the text starts at 15 +
    // 29 + 15 = 59.
    if (imageView_ && imageView_->image()) {
        CGSize s = imageView_->image()->size();
        imageView_->setFrame(CGRectMake(kMargin, (H - s.height) / 2, s.width, s.height));
        x += s.width + kMargin;
    }
    // Each label's size within the width it is given: a label of several
    // lines wraps there, and is as high as its lines.
    auto size = [](const std::shared_ptr<UILabel>& l, CGFloat width) {
        // A missing label measures zero and so takes no space. A width of 0 is measured as
        // unlimited, so callers must still clamp the frame's width themselves.
        return l ? l->sizeThatFits(CGSizeMake(width > 0 ? width : TextMetrics::kUnlimited, 0)) : CGSizeZero;
    };
    CGFloat room = std::max<CGFloat>(0, W - x - kMargin);
    CGSize ts = size(textLabel_, room), ds = size(detailTextLabel_, room);
    switch (style_) {
        case UITableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, room, H));
            break;
        case UITableViewCellStyle::Value1:
            // The detail goes first because the title gets what it leaves. With W 320 and no
            // image, room is 290; a detail 80 wide starts at 225, and the title gets 290 - 80 - 6
            // = 204, ending by 219.
            if (detailTextLabel_) {
                ds.width = std::min(ds.width, room);
                detailTextLabel_->setFrame(
                    CGRectMake(W - kMargin - ds.width, (H - ds.height) / 2, ds.width, ds.height));
            }
            if (textLabel_) {
                CGFloat left = std::max<CGFloat>(0, room - ds.width - 6);
                ts = size(textLabel_, left);
                textLabel_->setFrame(CGRectMake(x, (H - ts.height) / 2, std::min(ts.width, left), ts.height));
            }
            break;
        case UITableViewCellStyle::Value2: {
            // The title column is 67 wide plus a gap of 6, hence 73. With W 320 the detail starts
            // at 88 and is 217 wide, ending at the right margin, 305.
            CGFloat detailWidth = std::max<CGFloat>(0, W - kMargin * 2 - 73);
            ts = size(textLabel_, 67), ds = size(detailTextLabel_, detailWidth);
            if (textLabel_) textLabel_->setFrame(CGRectMake(kMargin, (H - ts.height) / 2, 67, ts.height));
            if (detailTextLabel_)
                detailTextLabel_->setFrame(CGRectMake(kMargin + 73, (H - ds.height) / 2, detailWidth, ds.height));
            break;
        }
        case UITableViewCellStyle::Subtitle: {
            // Centres the two labels as one block: heights 20 and 14 in a 44 high cell give a top
            // of 5 and the detail at 25. With one label absent, the other is centred alone.
            CGFloat top = (H - ts.height - ds.height) / 2;
            if (textLabel_) textLabel_->setFrame(CGRectMake(x, top, room, ts.height));
            if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(x, top + ts.height, room, ds.height));
            break;
        }
    }
}

void UITableViewCell::inspect(Dict& node) const {
    UIView::inspect(node);
    if (!reuseIdentifier_.empty()) node.set("reuseIdentifier", reuseIdentifier_);
    // Indexed by the enum's numeric value, so the order must match the enum. The first entry is
    // never written out but keeps the others in place.
    static const char* accessories[] = {"none", "disclosureIndicator", "detailDisclosureButton", "checkmark",
                                        "detailButton"};
    if (accessoryType_ != UITableViewCellAccessoryType::None)
        node.set("accessory", accessories[static_cast<int>(accessoryType_)]);
    if (selected_) node.set("selected", true);
    // A cell of no selection style looks the same selected or not.
    if (selectionStyle_ == UITableViewCellSelectionStyle::None) node.set("selectionStyle", "none");
}

}  // namespace pf
