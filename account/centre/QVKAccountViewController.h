// "账户": the signed-in user's Qel币, points and coupons as three sliding
// tabs. Each list loads ten records a page from the product server and grows
// by load-more until a page repeats a record already listed.
//
// A load-more page that fails is asked for again by the next pull: a kind's
// page counter holds the last page that arrived.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"

namespace qv {

class QVKAccountViewController : public KeyedProperties<QVKAccountViewController, pf::UIViewController>,
                                 public pf::UITableViewDataSource,
                                 public pf::UITableViewDelegate,
                                 public AFOperationObjectDelegate {
    PF_CLASS(QVKAccountViewController, pf::UIViewController)
public:
    static constexpr int kMoreMayFollow = 11;
    static constexpr int kEndOfList = 12;

    // The "data" of the account information the me tab loaded: the
    // balances "lb" and "jf", each with "balance".
    void setDataDict(pf::Value d) { dataDict_ = std::move(d); }
    // The tab to open on: "1" Qel币, "2" points, anything else coupons.
    const std::string& index() const { return index_; }
    void setIndex(std::string i) { index_ = std::move(i); }
    // dataDict and index, set by name by the me tab.
    static const PropertyTable<QVKAccountViewController>& propertyTable();

    void viewDidLoad() override;
    void createLbView();
    void createJfView();
    void createYhjView();
    void loadMoreLBData();
    void loadMoreJFData();
    void loadMoreYHQData();
    void accountKindBtnClicked(const std::shared_ptr<pf::UIButton>& button);
    void move();
    void useInfoBtnClicked();
    void backBtnClicked();
    static pf::CGSize sizeWithString(const std::string& text, int fontSize, pf::CGFloat maxSizeX, pf::CGFloat maxSizeY);

    std::int64_t numberOfSectionsInTableView(pf::UITableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForHeaderInSection(pf::UITableView& tableView, std::int64_t section) override;
    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    struct Kind {
        const char* title;
        const char* letter;
        long firstTag, moreTag;
        std::shared_ptr<pf::UIView> panel;
        std::shared_ptr<pf::UITableView> table;
        pf::Value records = pf::Value::array();
        // Said in the table's place when a page's records cannot be read.
        std::shared_ptr<pf::UILabel> unreadableNote;
        int pageNum = 1;
        int logo = kMoreMayFollow;
    };
    void createPanel(Kind& kind, pf::CGFloat x);
    void requestPage(const Kind& kind, int page, long tag);
    void loadMore(Kind& kind);
    void takeMorePage(Kind& kind, const pf::Value& pageData);
    // Places the underline and the panels for the tab at 0, 1 or 2.
    void place(int tab);
    Kind* kindOfTable(const pf::UITableView& table);
    std::shared_ptr<pf::UITableViewCell> balanceCell(const Kind& kind);
    std::shared_ptr<pf::UITableViewCell> rulesCell();
    std::shared_ptr<pf::UIButton> rulesButton(const pf::UIColor& color);

    pf::Value dataDict_;
    std::string index_;
    std::array<Kind, 3> kinds_{{{"Qel币", "L", 1, 4, {}, {}, {}, {}},
                                {"积分", "J", 2, 5, {}, {}, {}, {}},
                                {"优惠券", "Y", 3, 6, {}, {}, {}, {}}}};
    std::shared_ptr<pf::UIView> chickView_;
    std::shared_ptr<pf::UIButton> accountKindBtn_;
    std::shared_ptr<pf::UILabel> lineLable_;
    pf::CGFloat buttonWidth_ = 0;
};

}  // namespace qv
