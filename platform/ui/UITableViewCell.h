// A table row's cell: a content view, the style's labels and image view
// (made on first use), an accessory, selection and highlight, and the
// delete button a swipe shows (the table puts it there).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

namespace pf {

class UILabel;
class UIImageView;

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellAccessoryType {
    None = 0,
    DisclosureIndicator,
    DetailDisclosureButton,
    Checkmark,
    DetailButton
};
enum class UITableViewCellSelectionStyle { None = 0, Blue, Gray, Default };
enum class UITableViewCellEditingStyle { None = 0, Delete, Insert };

class UITableViewCell : public UIView {
    PF_CLASS(UITableViewCell, UIView)
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                             std::string reuseIdentifier = {});

    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    std::shared_ptr<UILabel> textLabel();
    // None for the default style.
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();

    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType t) { accessoryType_ = t, setNeedsLayout(); }
    const std::shared_ptr<UIView>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<UIView> v);
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle s) { selectionStyle_ = s; }
    const std::shared_ptr<UIView>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> v);
    const std::shared_ptr<UIView>& selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<UIView> v) { selectedBackgroundView_ = std::move(v); }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets i) { separatorInset_ = i; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);
    void setSelected(bool selected) { setSelected(selected, false); }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated) { editing_ = editing; }

    // The delete button at the right edge, the content moved aside to make
    // room; its tap runs the commit. Null while none shows.
    const std::shared_ptr<UIButton>& deleteConfirmationButton() const { return deleteButton_; }
    void showDeleteConfirmation(const std::string& title, std::function<void()> commit);
    void hideDeleteConfirmation();

    // Called before the table hands the cell out again.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;

protected:
    void inspect(Dict& node) const override;

private:
    UITableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_, detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
    std::shared_ptr<UIView> accessoryView_, backgroundView_, selectedBackgroundView_;
    std::shared_ptr<UIButton> deleteButton_;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    bool selected_ = false, highlighted_ = false, editing_ = false;
};

}  // namespace pf
