// What the screens of the hospital's records share (the reports, the
// prescriptions, the diagnoses, the guide and the survey): the label a
// table shows while it has no rows, the catalogue call whose broken or
// missing answer is one overlay text, and the bar of a list searched by
// date (start and end buttons, the search button, the date range below).
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIKit.h"
#include "registration/DateRangePicker.h"
#include "registration/HospitalCall.h"

namespace qv {

// A table filling the host view (and following its size), added to it.
std::shared_ptr<pf::UITableView> filledTable(pf::UIView& host,
                                             pf::UITableViewStyle style = pf::UITableViewStyle::Plain);

// The diagnoses of the current card (20701) as that screen sends them: the
// records of a success are appended to `into`, and the table is reloaded
// when it then holds any. The empty list's label says the outcome
// (tellEmptyList): "没有查询到数据" once the hospital answered, "信息获取失败"
// when no readable answer came.
HospitalCall diagnosesCall(const std::string& sender, pf::Value& into, const std::shared_ptr<pf::UITableView>& table,
                           const std::shared_ptr<pf::UILabel>& emptyLabel);

// The label a list shows while it has no rows says only what is known of
// its load: nothing until the hospital answers, `noData` once it answered
// (a refusal included: the hospital said so in its own words), `failure`
// when no readable answer came, so that a failure never reads as an empty
// list. Wraps the call's handlers, which run after the label is set; the
// label is held weakly.
void tellEmptyList(HospitalCall& call, const std::shared_ptr<pf::UILabel>& label, const std::string& noData,
                   const std::string& failure);

// A centred label as wide as the screen and 100 points high.
std::shared_ptr<pf::UILabel> tableEmptyLabel(const std::string& text, const pf::UIFont& font, pf::UIColor color);
// The table shows the view while it has no rows; with `emptyFooter` no
// separators show below the rows.
void setTableEmptyView(pf::UITableView& table, std::shared_ptr<pf::UIView> view, bool emptyFooter = true);

// The call of a catalogue row on a queue of that label: an unreadable
// answer and a missing answer document show `failure` as the overlay's
// error text (the overlay never stays).
HospitalCall recordCall(const std::string& code, const std::string& sender, const std::string& label,
                        const std::string& failure, pf::Value given = {});

// The date controls on top of a list searched by date, in the host view:
// start and end buttons, the search button ("查询") and the date range's
// toolbar with its picker, hidden.
struct DateSearchBar {
    static constexpr pf::CGFloat kHeight = 56;
    std::shared_ptr<pf::UIButton> search;
    std::unique_ptr<DateRangePicker> dates;

    explicit DateSearchBar(const std::shared_ptr<pf::UIView>& host);
};

}  // namespace qv
