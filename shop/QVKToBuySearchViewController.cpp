/*
 * Shows hot words and recent searches in a two-section table whose header is the search bar. A
 * hot-word button, a tap on a recent row and the keyboard's search key all end in buildRecentArr,
 * which calls the word handler and then stores the new list in the user defaults. The table draws
 * from recentSearchArr_, a snapshot that only readRecent replaces: once when the view loads and
 * again after clearing. The handler should be set before the page is shown, since a word picked
 * without one is recorded but goes nowhere.
 */
#include "shop/QVKToBuySearchViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/NSUserDefaults.h"

namespace qv {

using pf::Value;

const std::vector<std::string>& QVKToBuySearchViewController::hotWords() {
    static const std::vector<std::string> words{"改善睡眠", "解热镇痛", "补肾助阳", "蛋白粉",
                                                "咳嗽",     "退热",     "阿胶",     "龙牡壮骨"};
    return words;
}

void QVKToBuySearchViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    // A quarter of what is left after 53 points of margins: on a 375-point screen (375 - 53) / 4 =
    // 80.5. hotWordCell lays out its grid with this width and height, so both are set before the
    // table can ask for cells.
    width_ = static_cast<float>((screenWidth() - 23.5 - 14.5 - 15) / 4);
    height_ = 12;
    table_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64));
    table_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    table_->setDataSource(self<QVKToBuySearchViewController>());
    table_->setDelegate(self<QVKToBuySearchViewController>());
    view()->addSubview(table_);
    searchbar_ = std::make_shared<pf::UISearchBar>(pf::CGRectMake(0, 0, screenWidth(), 38.5));
    searchbar_->setBackgroundColor(grey(242));
    searchbar_->setPlaceholder("搜索药品");
    searchbar_->setDelegate(self<QVKToBuySearchViewController>());
    // As the table's header view the bar scrolls away with the rows instead of staying fixed at
    // the top.
    table_->setTableHeaderView(searchbar_);
    readRecent();
}

// Nothing stored yet, or a stored value of another type, counts as an empty list, so the rest of
// the code can rely on an array.
void QVKToBuySearchViewController::readRecent() {
    Value stored = pf::NSUserDefaults::standardUserDefaults().objectForKey(kRecentKey);
    recentSearchArr_ = stored.isArray() ? stored : Value::array();
}

void QVKToBuySearchViewController::buildRecentArr(const std::string& word) {
    // Taken before the handler runs, because the handler may close this page. After that call no
    // member is read; the rest works on locals and the defaults.
    Value recent = recentSearchArr_;
    if (transBlock_) transBlock_(word);
    Value kept = Value::array();
    bool repeated = false;
    // Copies the list without the picked word, keeping the order of the others, and notes whether
    // the word was there.
    for (const auto& w : recent.arrayValue()) {
        if (w == Value(word)) repeated = true;
        else kept.addObject(w);
    }
    // A new word pushes out the oldest of a full list; a repeat only moves.
    if (!repeated && kept.count() > 7) {
        // Index 7 is the eighth and oldest entry. Dropping it leaves seven, and the new word in
        // front makes eight again; a repeat in a full list has already left seven, so nothing is
        // cut.
        Value trimmed = Value::array();
        for (std::size_t i = 0; i < kept.count(); ++i)
            if (i != 7) trimmed.addObject(kept[i]);
        kept = trimmed;
    }
    // The word goes in front, which keeps the list newest first: picking C from A, B, C stores C,
    // A, B.
    Value updated = Value::array({Value(word)});
    updated.addObjectsFromArray(kept);
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    defaults.setObject(updated, kRecentKey);
    defaults.synchronize();
}

// The stored list is emptied first, then the snapshot is read again and only then the table
// reloads, because the row count comes from the snapshot.
void QVKToBuySearchViewController::deleButton() {
    auto& defaults = pf::NSUserDefaults::standardUserDefaults();
    defaults.setObject(Value::array(), kRecentKey);
    defaults.synchronize();
    readRecent();
    table_->reloadData();
}

std::int64_t QVKToBuySearchViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t section) {
    // Row 0 of section 1 is the heading, so search n sits in row n + 1. The cell and selection
    // methods subtract that 1 again.
    return section == 0 ? 1 : 1 + static_cast<std::int64_t>(recentSearchArr_.count());
}

pf::CGFloat QVKToBuySearchViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                           const pf::NSIndexPath& ip) {
    // Room for both lines of hot words: the second starts at 74.5 and is 12 high, so it ends at
    // 86.5.
    if (ip.section == 0) return 100;
    return ip.row == 0 ? 22 : 32.5;
}

// A grey band between the two sections, as high as the 10 points given for section 1's header.
// Section 0 has none.
std::shared_ptr<pf::UIView> QVKToBuySearchViewController::tableViewViewForHeaderInSection(pf::UITableView&,
                                                                                          std::int64_t section) {
    if (section != 1) return nullptr;
    auto header = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 10));
    header->setBackgroundColor(grey(242));
    return header;
}

namespace {

std::shared_ptr<pf::UIImageView> icon(const std::string& name) {
    auto v = std::make_shared<pf::UIImageView>(pf::CGRectMake(10, 13, 10, 15));
    v->setImage(pf::UIImage::imageNamed(name));
    v->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
    return v;
}

std::shared_ptr<pf::UILabel> heading(const pf::CGRect& frame, const std::string& text, const pf::UIColor& colour) {
    auto l = std::make_shared<pf::UILabel>(frame);
    l->setText(text);
    l->setTextColor(colour);
    l->setFont(AllMethod::getFontWithSize(15, false));
    return l;
}

}  // namespace

std::shared_ptr<pf::UITableViewCell> QVKToBuySearchViewController::hotWordCell() {
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(icon("hotSearch_icon"));
    cell->contentView()->addSubview(heading(pf::CGRectMake(27, 15, 200, 12), "热门搜索", pf::UIColor::blackColor()));
    const auto& words = hotWords();
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto b = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
        b->setFrame(pf::CGRectMake(static_cast<double>(i % 4) * (width_ + 20) + 25.5,
                                   static_cast<double>(i / 4) * (height_ + 15) + 47.5, width_, height_));
        b->setTitle(words[i], pf::UIControlStateNormal);
        b->titleLabel()->setFont(AllMethod::getFontWithSize(16, false));
        b->setTitleColor(RGB(77, 187, 254), pf::UIControlStateNormal);
        b->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
        // Each button's action carries its own copy of the word, so the tap needs no tag or index
        // to find it.
        std::string word = words[i];
        b->addTarget(pf::action(*this, "labelButtonClick:", [this, word](const auto&) { buildRecentArr(word); }),
                     pf::UIControlEventTouchUpInside);
        cell->contentView()->addSubview(b);
    }
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKToBuySearchViewController::recentHeadingCell() {
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(icon("historySearch_icon"));
    cell->contentView()->addSubview(heading(pf::CGRectMake(27, 15, 100, 12), "最近搜索", grey(65)));
    auto clear = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    // Ends 7 points from the right edge: the button starts 57 points before it and is 50 wide.
    clear->setFrame(pf::CGRectMake(screenWidth() - 57, 13, 50, 15));
    clear->setTitle("清空", pf::UIControlStateNormal);
    clear->setTitleColor(grey(65), pf::UIControlStateNormal);
    clear->titleLabel()->setFont(pf::UIFont::systemFontOfSize(15));
    clear->addTarget(pf::action(*this, "deleButton", [this](const auto&) { deleButton(); }),
                     pf::UIControlEventTouchUpInside);
    cell->contentView()->addSubview(clear);
    return cell;
}

std::shared_ptr<pf::UITableViewCell> QVKToBuySearchViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return hotWordCell();
    if (ip.row == 0) return recentHeadingCell();
    auto cell = std::make_shared<pf::UITableViewCell>();
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    // Formatted the same way as in the selection method, so the word that is searched is exactly
    // the one shown.
    cell->textLabel()->setText(pf::format("%@", recentSearchArr_[static_cast<std::size_t>(ip.row - 1)]));
    cell->textLabel()->setFont(AllMethod::getFontWithSize(15, false));
    cell->textLabel()->setTextColor(grey(140));
    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 31.5, screenWidth(), 0.5));
    line->setBackgroundColor(grey(200));
    cell->contentView()->addSubview(line);
    return cell;
}

void QVKToBuySearchViewController::tableViewDidSelectRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    // Hot words and the clear button handle their own taps, so only rows under the heading count
    // here.
    if (ip.section != 1 || ip.row == 0) return;
    buildRecentArr(pf::format("%@", recentSearchArr_[static_cast<std::size_t>(ip.row - 1)]));
}

}  // namespace qv
