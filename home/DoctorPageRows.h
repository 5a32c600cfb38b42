// The smaller rows of the doctor page and of the lists that hang off it:
// the speciality row, the heading and the rows of the recent
// consultations, a clinic time, an article and the doctor row. Each builds
// its views once, in its initialiser, from the record it is given.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/UIKit.h"

namespace qv {

// "擅长:%@" and "简介:%@" of the doctor.
class QVKDoctorSpeCell : public pf::UITableViewCell {
    PF_CLASS(QVKDoctorSpeCell, pf::UITableViewCell)
public:
    explicit QVKDoctorSpeCell(const pf::Value& record = pf::Value());
};

// The heading "咨询记录" over a blue line.
class QVKAskCell : public pf::UITableViewCell {
    PF_CLASS(QVKAskCell, pf::UITableViewCell)
public:
    QVKAskCell();
};

// One recent consultation: avatar, the asker, the question and its date.
class QVKAskNormalCell : public pf::UITableViewCell {
    PF_CLASS(QVKAskNormalCell, pf::UITableViewCell)
public:
    explicit QVKAskNormalCell(const pf::Value& record = pf::Value());
    // The height of "%@\n " in the system font of the size in the width.
    static pf::CGFloat heightForString(const pf::Value& text, double fontSize, pf::CGFloat width);

private:
    pf::CGFloat height_ = 0;
};

// One clinic time: "show_date(weekday)", the time badge and the place.
class QVKDocTimeTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKDocTimeTableViewCell, pf::UITableViewCell)
public:
    explicit QVKDocTimeTableViewCell(const pf::Value& record = pf::Value());
    // "星期天" to "星期六" for a "year-month-day" text; "" for a text that
    // is no such date.
    static std::string WeekFromDate(const std::string& date);
};

// One article: title, summary and date.
class QVKDocTextTableViewCell : public pf::UITableViewCell {
    PF_CLASS(QVKDocTextTableViewCell, pf::UITableViewCell)
public:
    explicit QVKDocTextTableViewCell(const pf::Value& record = pf::Value());
};

// The doctor row of the search lists and of the clinic times: photo,
// stars, name, title, department, hospital, and with `mincost` the
// speciality and the lowest price.
class QVKRecommendTableCell : public pf::UITableViewCell {
    PF_CLASS(QVKRecommendTableCell, pf::UITableViewCell)
public:
    explicit QVKRecommendTableCell(const pf::Value& record = pf::Value());
    static std::shared_ptr<QVKRecommendTableCell> initWithDict(const pf::Value& record) {
        return std::make_shared<QVKRecommendTableCell>(record);
    }
    void setPhotoUrl(std::string url) { photoUrl_ = std::move(url); }
    void downloadImage();

private:
    std::string photoUrl_;
    std::shared_ptr<pf::UIImageView> iconImage_;
};

}  // namespace qv
