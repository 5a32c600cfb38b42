// The rows of the search screens: the summary row (keyword, kind, count),
// the compact doctor row under the summary and the doctor row with services
// and prices (the medicine grid is widgets/MedicineGrid.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

// The title bar of the search screens that draw their own: a 64-point bar
// with the back arrow and the search field (placeholder, look, search key,
// the search icon), added to the screen's view. The field is handed back.
std::shared_ptr<pf::UITextField> addSearchTitleBar(pf::UIViewController& screen, std::function<void()> back);

// The doctor rows' name line: the markup filled with name, title and
// department, every "<null>" (a JSON null) taken out.
std::string doctorNameMarkup(const char* format, const pf::Value& doctor);

class QVKKindInResultCell : public pf::UITableViewCell {
    PF_CLASS(QVKKindInResultCell, pf::UITableViewCell)
public:
    explicit QVKKindInResultCell(const std::string& reuseIdentifier = "cellID");
    void setLabel1(const std::string& keyword, const std::string& kind, const std::string& count);

private:
    std::shared_ptr<pf::UILabel> label1_, label2_, detail_;
};

class QVKKindInDoctorCell : public pf::UITableViewCell {
    PF_CLASS(QVKKindInDoctorCell, pf::UITableViewCell)
public:
    explicit QVKKindInDoctorCell(const std::string& reuseIdentifier = "cell");
    void setName(const pf::Value& doctor);

private:
    std::shared_ptr<pf::UILabel> name_, job_, hospital_, point_, department_;
};

class QVKillIntroCell : public pf::UITableViewCell {
    PF_CLASS(QVKillIntroCell, pf::UITableViewCell)
public:
    explicit QVKillIntroCell(const pf::Value& record = pf::Value());
    static std::shared_ptr<QVKillIntroCell> initWithDict(const pf::Value& record) {
        return std::make_shared<QVKillIntroCell>(record);
    }
    // The row made by name gets its record this way.
    pf::Value performSelector(std::string_view selector, const std::vector<pf::Value>& args = {}) override;

private:
    void build(const pf::Value& record);
};

}  // namespace qv
