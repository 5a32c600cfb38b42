// "选择医生", the doctors of one sub-department in the older registration
// flow (request 20203), each with a week grid marking the half-days of its
// clinic note. A date picker sliding up from the bottom chooses the day
// sent; a search bar with a search display finds doctors by name, full
// pinyin or pinyin initials. A doctor (from either table) opens its
// schedule, DoctorSchedule, by name.
//
// An answer is installed whole, and only for the date still chosen; an
// answer that cannot be read adds nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/KeyedProperties.h"
#include "platform/ui/UIDatePicker.h"
#include "platform/ui/UIKit.h"
#include "platform/ui/UISearchDisplayController.h"
#include "platform/ui/UIToolbar.h"
#include "registration/DoctorSearch.h"

namespace qv {

class DoctorList : public KeyedProperties<DoctorList, pf::UIViewController>,
                   public pf::UITableViewDataSource,
                   public pf::UITableViewDelegate,
                   public pf::UISearchBarDelegate {
    PF_CLASS(DoctorList, pf::UIViewController)
public:
    void setDepartmentCode(std::string code) { departmentCode_ = std::move(code); }
    void setDepartmentName(std::string name) { departmentName_ = std::move(name); }
    // Set by name: departmentCode, departmentName.
    static const PropertyTable<DoctorList>& propertyTable();

    // Half-day slots of a clinic note: weekday d (0 Monday … 6 Sunday) gives
    // d for its morning and d + 7 for its afternoon, in the note's order.
    static std::vector<int> parseWeekDate(std::string_view note);
    // The day in China of a moment: "yyyy-MM-dd".
    static std::string chinaDay(pf::Date moment);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void createDoctorList();
    void showPickerWithAnimation(bool animated);
    void hideDatePickerWithAnimation(bool animated);
    void itermClicked(std::int64_t tag);
    void backAction();

    std::int64_t tableViewNumberOfRowsInSection(pf::UITableView& tableView, std::int64_t section) override;
    std::shared_ptr<pf::UITableViewCell> tableViewCellForRowAtIndexPath(pf::UITableView& tableView,
                                                                        const pf::NSIndexPath& indexPath) override;
    pf::CGFloat tableViewHeightForRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& indexPath) override;
    void searchBarTextDidChange(pf::UISearchBar& bar, const std::string& text) override;

private:
    const pf::Value& listOf(const pf::UITableView& tableView) const;
    void drawWeek(pf::UIImageView& grid, const pf::Value& note);
    void buildToolbar();

    std::string departmentCode_, departmentName_;
    std::string schDate_;
    pf::Value doctorList_ = pf::Value::array(), searchResults_ = pf::Value::array();
    DoctorSearch search_;
    std::shared_ptr<pf::UITableView> tableView_;
    std::shared_ptr<pf::UISearchBar> searchBar_;
    std::shared_ptr<pf::UISearchDisplayController> searchDisplay_;
    std::shared_ptr<pf::UIToolbar> toolBar_;
    std::shared_ptr<pf::UIDatePicker> datePicker_;
    std::shared_ptr<pf::UIButton> backButton_;
};

}  // namespace qv
