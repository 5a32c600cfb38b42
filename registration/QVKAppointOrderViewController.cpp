/*
 * Shows one appointment record as a table of titles and values and lets the user cancel it. The id
 * has to be set before viewDidLoad, which requests the record; its answer fills rightLabelArr_,
 * dicTotal_ and imageArr_ and reloads the table, which has no rows until then. Rows pair
 * leftLabelArr_ and rightLabelArr_ by index, so the two have to keep the same length and order.
 * Record and cancel answers both arrive in afOperationAndObject, and a cancellation that is
 * refused or whose answer is lost leads to the record being read again.
 */
#include "registration/QVKAppointOrderViewController.h"

#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/UnsureChange.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "registration/HospitalScreens.h"
#include "widgets/CNImageCollectionView.h"

namespace qv {

using pf::Value;

namespace {

// Positions in both label lists. A row added or removed before them means changing these numbers
// as well, since heights and cell layout depend on them.
constexpr std::size_t kConditionRow = 5, kDescriptionRow = 7;

// A field of the record counts only as a text.
std::string field(const Value& record, const char* key) {
    // Null, missing and numeric values all become an empty text, so a label stays blank instead of
    // showing a stray "<null>".
    const Value& v = record[key];
    return v.isString() ? v.stringValue() : std::string();
}

// The id as the content of a JSON string (without the quotes).
std::string jsonStringContent(const std::string& text) {
    std::string quoted = pf::toJSONString(Value(text));
    // The writer returns the text with its surrounding quotes, and cutting one character at each
    // end leaves the escaped content. For a"b it returns six characters, "a\"b", and substr(1, 4)
    // keeps a\"b.
    return quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : std::string();
}

}  // namespace

const PropertyTable<QVKAppointOrderViewController>& QVKAppointOrderViewController::propertyTable() {
    static const PropertyTable<QVKAppointOrderViewController> table{
        {"appoinId", [](auto& s, const Value& v) { s.setAppoinId(v.stringValue()); },
         [](const auto& s) { return Value(s.appoinId()); }},
    };
    return table;
}

void QVKAppointOrderViewController::viewWillAppear(bool animated) {
    pf::UIViewController::viewWillAppear(animated);
    setRootTabBarHidden(*this, true);
}

void QVKAppointOrderViewController::viewDidLoad() {
    pf::UIViewController::viewDidLoad();
    setTitle("订单详情");
    loadData();
    createTableView();
    createLeftNav();
    rightButton_ = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, 72, 40));
    rightButton_->setTitle("取消预约", pf::UIControlStateNormal);
    rightButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    rightButton_->titleLabel()->setFont(AllMethod::getFontWithSize(16, true));
    rightButton_->addTarget(
        oneTap(pf::action(*this, "rightButtonAction", [this](const auto&) { rightButtonAction(); })),
        pf::UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(std::make_shared<pf::UIBarButtonItem>(rightButton_));
}

void QVKAppointOrderViewController::loadData() {
    // Eight titles, matched by index with the eight values that afOperationAndObject assigns.
    leftLabelArr_ = {"预约状态", "订单时间", "订单类型", "预约医生", "患者姓名", "预约条件", "预约日期", "病情描述"};
    loadOrderDetail();
}

// Called on first load and again after a cancellation that was refused or went unanswered, so it
// must stay repeatable: it changes nothing on this screen until the answer is in.
void QVKAppointOrderViewController::loadOrderDetail() {
    std::string url = pf::format("%@/app/findRecord/%@", restBase(), pf::escapingPathSegment(appoinId_));
    AllMethod::postData(Value(), shared_from_this(), url, AllMethod::GET, kRecordTag, Value(), true);
}

void QVKAppointOrderViewController::createTableView() {
    myTableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, screenWidth(), screenHeight() - 64),
                                                     pf::UITableViewStyle::Plain);
    myTableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    myTableView_->setDataSource(weakSelf<QVKAppointOrderViewController>());
    myTableView_->setDelegate(weakSelf<QVKAppointOrderViewController>());
    view()->addSubview(myTableView_);
}

void QVKAppointOrderViewController::createLeftNav() {
    auto back = std::make_shared<pf::UIButton>(pf::CGRectMake(0, 0, 13, 25));
    back->setImage(pf::UIImage::imageNamed("Rectangle 180 + Rectangle 181(1)"), pf::UIControlStateNormal);
    back->setAccessibilityLabel("返回");
    back->titleLabel()->setFont(AllMethod::getFontWithSize(13));
    back->addTarget(pf::action(*this, "clickBack:", [this](const auto&) { clickBack(); }),
                    pf::UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItem(std::make_shared<pf::UIBarButtonItem>(back));
}

void QVKAppointOrderViewController::clickBack() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKAppointOrderViewController::rightButtonAction() {
    // The status that decides has not arrived yet.
    if (rightLabelArr_.empty()) return;
    // Compares the displayed status text, not a code, so it depends on the server's exact wording.
    // A cancelled order that gets past it is still handled by the refusal branch of the answer.
    if (rightLabelArr_[0] == "已取消") return AllMethod::showAltMsg(Value("订单已取消,不能重复操作"));
    // The body is assembled by hand, so the id has to be escaped before it goes between the
    // quotes; a quote inside it would otherwise end the value early. Id 12 gives { "id":"12",
    // "status":"6"}.
    std::string body = pf::format("{ \"id\":\"%@\", \"status\":\"%@\"}", jsonStringContent(appoinId_), "6");
    AllMethod::postData(Value(body), shared_from_this(), pf::addingPercentEscapes(restBase() + "/app/updateRecord"),
                        AllMethod::POST, kCancelTag, Value(), true);
}

void QVKAppointOrderViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                         const Value&) {
    Value answer = pf::parseJSON(data);
    // A cancellation whose answer was lost may have been made: the record
    // is read again and shows the status the server holds.
    if (tag == kCancelTag && readAgainWhenLost(answer, [this] { loadOrderDetail(); })) return;
    if (!successIsTrueInAnyCase(answer)) {
        // The server's message is shown if it is a non-empty text; anything else falls back to
        // "加载失败".
        std::string msg = answer["msg"].isString() ? answer["msg"].stringValue() : std::string();
        pf::ProgressHUD::showErrorWithStatus(msg.empty() ? "加载失败" : msg);
        // A refused cancellation ("订单已取消,不能重复操作"): the record shows
        // the status that the server refused it for.
        if (tag == kCancelTag) loadOrderDetail();
        return;
    }
    // A successful cancellation leaves the screen, so the record is not loaded again here.
    if (tag == kCancelTag) {
        AllMethod::showAltMsg(Value("取消订单成功"));
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    if (tag != kRecordTag) return;
    // The whole record is kept because the cell code later reads its status field for the colour.
    dicTotal_ = answer["data"];
    // The order has to match leftLabelArr_. The empty sixth entry holds the place of the hidden
    // condition row, without which the description would no longer be at index 7. With date D,
    // weekday W and time T the visit entry reads "D(W T)".
    rightLabelArr_ = {field(dicTotal_, "status_desc"),
                      field(dicTotal_, "adate"),
                      "预约挂号",
                      field(dicTotal_, "dname"),
                      field(dicTotal_, "name"),
                      "",
                      field(dicTotal_, "visit_date") +
                          pf::format("(%@ %@)", field(dicTotal_, "xingqi"), field(dicTotal_, "visit_time")),
                      field(dicTotal_, "disease_desc")};
    // Starts from an empty list, because a record read for the second time would otherwise show
    // its pictures twice.
    imageArr_ = Value::array();
    if (dicTotal_["fileList"].isArray())
        for (const Value& entry : dicTotal_["fileList"].arrayValue()) imageArr_.addObject(entry);
    myTableView_->reloadData();
}

// The appended line break and space add one line to the measurement, leaving room below the text;
// a one-line description is measured as two lines. The row height and the label frame both use
// this result, so they have to pass the same font size and width.
pf::CGFloat QVKAppointOrderViewController::heightForString(const std::string& text, double fontSize,
                                                           pf::CGFloat width) {
    return pf::TextMetrics::boundingSize(text + "\n ", pf::UIFont::systemFontOfSize(fontSize),
                                         {width, pf::TextMetrics::kUnlimited})
        .height;
}

// The 100 is the label's left edge of 85 plus a right margin of 15: at a width of 375 the value is
// 275 wide and ends at 360.
pf::CGFloat QVKAppointOrderViewController::valueWidth() const { return screenWidth() - 100; }

std::int64_t QVKAppointOrderViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    // Counting the values rather than the titles keeps the table empty until the record arrives,
    // so the cell and height code can index rightLabelArr_ without a check.
    return static_cast<std::int64_t>(rightLabelArr_.size());
}

pf::CGFloat QVKAppointOrderViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&,
                                                                            const pf::NSIndexPath& ip) {
    auto row = static_cast<std::size_t>(ip.row);
    if (row == kConditionRow) return 0;
    // The 120 covers 10 above the text, 10 between text and pictures, 60 for the grid and 40
    // spare. A text height of 30 gives a row of 150 with the grid from 50 to 110.
    if (row == kDescriptionRow) return heightForString(rightLabelArr_[row], 12, valueWidth()) + 120;
    return 40;
}

std::shared_ptr<pf::UITableViewCell> QVKAppointOrderViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    // Made afresh each time: the record read again shows its new status.
    std::string identifier = pf::format("%ld%ld", ip.section, ip.row);
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto row = static_cast<std::size_t>(ip.row);
    auto content = cell->contentView();

    auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(15, 10, 60, 20));
    title->setFont(AllMethod::getFontWithSize(12));
    title->setTextColor(grey(140));
    title->setText(leftLabelArr_[row]);
    content->addSubview(title);

    pf::CGFloat valueX = 15 + 60 + 10;
    auto value = std::make_shared<pf::UILabel>(pf::CGRectMake(valueX, 10, valueWidth(), 20));
    value->setFont(AllMethod::getFontWithSize(12));
    value->setNumberOfLines(0);
    // Red applies to the status row alone, and only if status is the text "1"; a numeric 1 stays
    // grey.
    bool red = row == 0 && dicTotal_["status"].isString() && dicTotal_["status"].stringValue() == "1";
    value->setTextColor(red ? pf::UIColor::redColor() : grey(65));
    value->setText(rightLabelArr_[row]);
    content->addSubview(value);

    auto line = std::make_shared<pf::UIView>(pf::CGRectMake(0, 39.5, screenWidth(), 0.5));
    line->setBackgroundColor(grey(200));
    content->addSubview(line);

    // A height of 0 is not enough to make the row vanish: views are not clipped to their cell by
    // default, so its labels would be drawn over the next row.
    if (row == kConditionRow) {
        title->setHidden(true);
        value->setHidden(true);
        line->setHidden(true);
    }
    if (row == kDescriptionRow) {
        // Replaces the default height of 20 with the measured one, the same figure the row height
        // was built from; the grid is then placed 10 below the text.
        pf::CGFloat h = heightForString(rightLabelArr_[row], 12, valueWidth());
        value->setFrame(pf::CGRectMake(valueX, 10, valueWidth(), h));
        if (imageArr_.count() > 0) {
            auto grid = CNImageCollectionView::initWithFrame(
                pf::CGRectMake(valueX, 10 + h + 10, screenWidth() - 10 - valueX, 60));
            auto list = std::make_shared<CNImageList>();
            // An entry without a usable address still gets an image view with the placeholder, so
            // the number of places equals the number of files in the record.
            for (const Value& entry : imageArr_.arrayValue()) {
                auto image = std::make_shared<pf::UIImageView>();
                pf::setImageWithURL(image, field(entry, "upload_attachment_url"),
                                    pf::UIImage::imageNamed("pic_placeholder"));
                list->push_back(image);
            }
            grid->setDataList(list);
            content->addSubview(grid);
        }
    }
    return cell;
}

}  // namespace qv
