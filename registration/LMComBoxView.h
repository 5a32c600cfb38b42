// The patient-card drop-down at the top of the hospital tab: its bar shows
// the current card ("name   就诊卡number"); a tap opens the list of the
// owner's cards over a dimming layer, the current card marked; open, the
// list is a pop-up for the keys (KeyScope::panel), closed by Escape. Reloading or
// setting the title to an index stores that card as the current card (a
// reload of no cards leaves the bar its empty title); a choice is told to the delegate,
// which makes it current.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"

namespace qv {

class LMComBoxView;

class LMComBoxViewDelegate {
public:
    virtual ~LMComBoxViewDelegate() = default;
    virtual void selectAtIndexInCombox(std::int32_t index, LMComBoxView& combox) {}
};

class LMComBoxView : public pf::UIView, public pf::UITableViewDataSource, public pf::UITableViewDelegate {
    PF_CLASS(LMComBoxView, pf::UIView)
public:
    using UIView::UIView;

    // The owner's list of card records; the owner refills it and reloads.
    using TitlesList = std::shared_ptr<pf::Value>;
    void setTitlesList(TitlesList list) { titlesList_ = std::move(list); }
    void setDefaultIndex(std::int32_t i) { defaultIndex_ = i; }
    void setTableHeight(float h) { tableHeight_ = h; }
    void setArrowImgName(std::string name) { arrowImgName_ = std::move(name); }
    void setSupView(std::shared_ptr<pf::UIView> v) { supView_ = std::move(v); }
    void setDelegate(std::weak_ptr<LMComBoxViewDelegate> d) { delegate_ = std::move(d); }
    void setOnTapEvent(std::function<void()> block) { onTapEvent_ = std::move(block); }
    // What the bar says while it lists no card (nothing by default); a tap
    // on it runs the tap event.
    void setEmptyTitle(std::string title) { emptyTitle_ = std::move(title); }
    std::string currentTitle() const;

    void defaultSettings();
    void reloadData();
    void setCurrentTitle(std::int64_t index);
    void tapAction();
    void closeOtherCombox();
    void deSelectedRow();

    // "name   就诊卡number".
    static std::string titleOfCard(const pf::Value& card);

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;

private:
    std::size_t count() const { return titlesList_ ? titlesList_->count() : 0; }
    void open();
    void close();
    void turnArrow();
    void showTitle(const std::string& text);

    TitlesList titlesList_;
    std::int32_t defaultIndex_ = 0;
    float tableHeight_ = 0;
    std::string arrowImgName_;
    // The view the list opens over, which holds this box among its subviews.
    std::weak_ptr<pf::UIView> supView_;
    std::weak_ptr<LMComBoxViewDelegate> delegate_;
    std::function<void()> onTapEvent_;
    std::string emptyTitle_;
    bool isOpen_ = false;
    std::shared_ptr<pf::UITableView> listTable_;
    std::shared_ptr<pf::UIImageView> arrow_;
    std::shared_ptr<pf::UILabel> titleLabel_;
    std::shared_ptr<pf::UIView> maskView_;
};

}  // namespace qv
