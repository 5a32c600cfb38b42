/*
 * Runs the order form as a table of four sections and turns what the user enters into one
 * consultation order. viewDidLoad starts with the first price option, builds the table and the
 * bottom bar, installs the price sheet and asks for the account. Choices come back through
 * callbacks (sheet, patient block, number delegate, speech dialog) that store them in fields, from
 * which the rows and finally submitOrder read. Server answers arrive in afOperationAndObject and
 * are told apart by their tag. photoArray_ holds the picture records in the order of the
 * thumbnails, because viewing and deleting find a record by its place in the strip.
 */
#include "consult/QVKAskByPhoneController.h"

#include "consult/ConsultFormRows.h"
#include "consult/ConsultOrder.h"
#include "consult/ConsultPriceSheet.h"
#include "core/AllMethod.h"
#include "core/BarItems.h"
#include "core/BlockObject.h"
#include "core/Look.h"
#include "core/OneTap.h"
#include "core/ScreenByName.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "core/TextKit.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Settings.h"
#include "platform/media/UIImageView+ImageDownload.h"
#include "platform/ui/KeyScope.h"
#include "platform/ui/kit/ProgressHUD.h"
#include "widgets/ConsultPictures.h"

namespace qv {

using pf::Value;
using textkit::label;
using textkit::textOf;

namespace {

// Supplies the account id for the first request, and the patient's name and telephone for as long
// as the form holds none of its own.
std::string userDefaultText(const char* key) {
    return textOf(pf::NSUserDefaults::standardUserDefaults().objectForKey(key));
}

// A limit of 15 and a cost of 100 give "15分钟/100元".
std::string optionText(const Value& option) {
    return pf::format("%@分钟/%@元", option["service_limit_value"], option["service_cost"]);
}

}  // namespace

// Lets a screen opened by name receive the doctor record; any other key goes to the base class.
void QVKAskByPhoneController::setValueForKey(const Value& value, const std::string& key) {
    if (key == "docDictionary") setDocDictionary(value);
    else pf::UIViewController::setValueForKey(value, key);
}

void QVKAskByPhoneController::viewDidLoad() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    view()->setBackgroundColor(pf::UIColor::whiteColor());
    setTitle("填写电话咨询");
    // Anything but an array becomes an empty one, so the price sheet is always installed with an
    // array.
    array1_ = docDictionary_["phonezx"].isArray() ? docDictionary_["phonezx"] : Value::array();
    const Value& first = array1_[0];
    // The price and id are set before buildBottomBar runs, since the bar prints the price when it
    // is built. submitOrder later sends serviceID as the option's id.
    saleDict_ = Value::dict({{"price", first["service_cost"]}, {"serviceID", first["id"]}});
    detailText_ = optionText(first);
    setArrowAndHomeBarItems(*this);

    // The height leaves out 64 points and the 45 of the bottom bar: with H = 667 the table ends at
    // 558, exactly where the bar begins.
    tableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, H - 64 - 45));
    tableView_->setSeparatorStyle(pf::UITableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self<QVKAskByPhoneController>());
    tableView_->setDelegate(self<QVKAskByPhoneController>());
    tableView_->setTableFooterView(tipsFooter());
    view()->addSubview(tableView_);
    buildBottomBar();

    // The sheet gets the same array1_ that chooseOption indexes, so the order of the options must
    // not change afterwards.
    priceSheet_ = ConsultPriceSheet::install(view(), array1_, 0.1);
    // The controller owns the sheet, so the callback holds it weakly; a strong pointer would keep
    // both alive for good.
    auto weak = weakSelf<QVKAskByPhoneController>();
    priceSheet_->onChoose = [weak](std::int64_t index) {
        if (auto s = weak.lock()) s->chooseOption(index);
    };
    AllMethod::postData(Value(), shared_from_this(),
                        pf::format("%@/user/accountInfo/%@", restBase(), userDefaultText("qwz_unifiedUserId")),
                        AllMethod::GET, kAccount, Value(), true);
}

std::shared_ptr<pf::UIView> QVKAskByPhoneController::tipsFooter() {
    auto footer = std::make_shared<pf::UIView>(pf::CGRectMake(0, 0, screenWidth(), 100));
    footer->setBackgroundColor(grey(242));
    const std::string lines[] = {"温馨提示:", "1、拨打电话超过约定时间将自动挂断；", "2、未接通，不收费；",
                                 "3、客服：" + pf::Settings::shared().string("service.phone") + "。"};
    // Lines start at 14.5, 32.5, 50.5 and 68.5; the last ends at 81.5, inside the footer's 100
    // points. A further line would end at 99.5.
    pf::CGFloat y = 14.5;
    for (const auto& text : lines) {
        footer->addSubview(label(pf::CGRectMake(16.5, y, screenWidth() - 33, 13), text, 12, grey(65)));
        y += 18;
    }
    return footer;
}

void QVKAskByPhoneController::buildBottomBar() {
    pf::CGFloat W = screenWidth(), H = screenHeight();
    auto bar = std::make_shared<pf::UIView>(pf::CGRectMake(0, H - 64 - 45, W, 45));
    bar->setBackgroundColor(pf::UIColor::whiteColor());
    submitButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    submitButton_->setFrame(pf::CGRectMake(W - 125, 0, 125, 45));
    submitButton_->setBackgroundColor(pf::UIColor::rgb255(255, 120, 120));
    submitButton_->setTitle("提交订单", pf::UIControlStateNormal);
    submitButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    submitButton_->titleLabel()->setFont(pf::UIFont::systemFontOfSize(18));
    // Weak for the same reason as the sheet's callback: the button is a member and would otherwise
    // keep its own controller alive.
    auto weak = weakSelf<QVKAskByPhoneController>();
    submitButton_->addTarget(nullptr, "submitOrder", oneTap([weak](const auto&) {
                                 if (auto s = weak.lock()) s->submitOrder();
                             }),
                             pf::UIControlEventTouchUpInside);
    bar->addSubview(submitButton_);
    pf::UIColor red = pf::UIColor::rgb255(247, 116, 116);
    bar->addSubview(label(pf::CGRectMake(14, 17, 56, 15), "实付款：", 14, pf::UIColor::blackColor()));
    auto yuan = label(pf::CGRectMake(85, 10, 10, 25), "¥", 10, red);
    bar->addSubview(yuan);
    // Kept in a member because chooseOption rewrites the amount; the label is not part of the
    // table, so reloadData does not refresh it.
    amountLabel_ = label(pf::CGRectMake(95, 10, 56, 25), pf::format("%@", saleDict_["price"]), 24, red);
    bar->addSubview(amountLabel_);
    view()->addSubview(bar);
}

// Takes a position in array1_ and updates the three places that depend on the choice: detailText_
// for the fee row, saleDict_ for the total row and the order, and the amount in the bottom bar.
// The index is not checked here, so the caller must pass one below the number of options.
void QVKAskByPhoneController::chooseOption(std::int64_t index) {
    const Value& option = array1_[static_cast<std::size_t>(index)];
    detailText_ = optionText(option);
    saleDict_.setObject(option["service_cost"], "price");
    saleDict_.setObject(option["id"], "serviceID");
    tableView_->reloadData();
    amountLabel_->setText(pf::format("%@", saleDict_["price"]));
}

// Sections 0 and 1 have two rows each and are told apart by row; sections 2 and 3 have one row
// each and share the last height.
pf::CGFloat QVKAskByPhoneController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0) return ip.row == 0 ? 66 : 40;
    if (ip.section == 1) return ip.row == 0 ? 40 : 178.5;
    return 67;
}

pf::CGFloat QVKAskByPhoneController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t section) {
    // Indexed directly by section, so the list needs one entry for each of the sections
    // numberOfSectionsInTableView reports; adding a section means adding a height.
    static const pf::CGFloat heights[] = {0, 5, 10, 5};
    return heights[section];
}

// Builds a fresh title-and-value row on each call, so a reload is enough to show a changed field.
// lineY is the top of the separator and 0 means none; 39.5 puts the half-point line on the last
// half point of a 40-point row.
std::shared_ptr<pf::UITableViewCell> QVKAskByPhoneController::valueCell(const std::string& text,
                                                                        const std::string& detail, double lineY) {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Value1, "value");
    cell->textLabel()->setText(text);
    cell->textLabel()->setFont(pf::UIFont::systemFontOfSize(14));
    cell->detailTextLabel()->setText(detail);
    cell->detailTextLabel()->setFont(pf::UIFont::systemFontOfSize(12));
    cell->setAccessoryType(pf::UITableViewCellAccessoryType::DisclosureIndicator);
    if (lineY > 0) {
        auto line = std::make_shared<pf::UIImageView>(pf::CGRectMake(0, lineY, screenWidth(), 0.5));
        line->setImage(pf::UIImage::imageNamed("Line"));
        cell->contentView()->addSubview(line);
    }
    return cell;
}


std::shared_ptr<pf::UITableViewCell> QVKAskByPhoneController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    if (ip.section == 0 && ip.row == 0) {
        auto cell = std::make_shared<QVKDoctorInfoCell>(docDictionary_);
        cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        return cell;
    }
    if (ip.section == 0) return valueCell("电话咨询费用", detailText_, 0);
    if (ip.section == 1 && ip.row == 0) {
        // The patient chosen on the other screen comes first; until then the stored user name is
        // shown.
        auto cell = valueCell("咨询患者", !iller_.empty() ? iller_ : userDefaultText("user_name"), 39.5);
        cell->detailTextLabel()->setTextColor(pf::UIColor::rgb255(248, 108, 108));
        return cell;
    }
    if (ip.section == 1) {
        // Unlike the other rows, this one is made once and kept. It holds the typed text and the
        // thumbnails, which a new row after each reloadData would lose. Voice input, uploads and
        // submitOrder also reach the text and the strip through textCell_.
        if (!textCell_) {
            textCell_ = std::make_shared<QVKTextFiledCell>("");
            textCell_->setDelegate(std::weak_ptr<TextDelegate>(self<QVKAskByPhoneController>()));
            textCell_->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
        }
        return textCell_;
    }
    if (ip.section == 2)
        return valueCell("接听电话", !phoneNumber_.empty() ? phoneNumber_ : userDefaultText("qwz_telephone"), 39.5);
    return std::make_shared<QVKTotalPriceAndSaleCell>(saleDict_);
}

// Only the fee, patient and telephone rows react. The last two push a screen and so need a
// navigation controller; the price sheet opens without one.
void QVKAskByPhoneController::tableViewDidSelectRowAtIndexPath(pf::UITableView& tableView, const pf::NSIndexPath& ip) {
    tableView.deselectRowAtIndexPath(ip, false);
    auto nav = navigationController();
    if (ip.section == 0 && ip.row == 1) {
        priceSheet_->open();
    } else if (ip.section == 1 && ip.row == 0 && nav) {
        auto weak = weakSelf<QVKAskByPhoneController>();
        pushScreenNamed(nav, "QVKEditQuickAskViewController",
                        {{"transValueBlock", BlockObject::make([weak](const Value& member) {
                              // Choosing a patient also replaces a number entered earlier with the
                              // patient's telephone. If that is empty, the telephone row and the
                              // order fall back to the stored one. The whole record stays in
                              // paintDic_ for the order.
                              auto s = weak.lock();
                              if (!s) return;
                              s->iller_ = textOf(member["name"]);
                              s->phoneNumber_ = textOf(member["telephone"]);
                              s->paintDic_ = member;
                              s->tableView_->reloadData();
                          })}});
    } else if (ip.section == 2 && nav) {
        auto numberScreen = std::make_shared<QVKPhoneNumberController>();
        numberScreen->setDelegate(std::weak_ptr<PhoneNumberDelegate>(self<QVKAskByPhoneController>()));
        nav->pushViewController(numberScreen, true);
    }
}

void QVKAskByPhoneController::inputPhoneNumber(const std::string& number) {
    phoneNumber_ = number;
    tableView_->reloadData();
}

void QVKAskByPhoneController::inputWay(QVKTextFiledCell&, const std::shared_ptr<pf::UIButton>& button) {
    if (!button) return;
    // Tag 11 is the voice button, 12 the picture button, and 10000 upwards the strip's add
    // buttons, whose tag grows with the thumbnails made. Other tags do nothing, so a new button in
    // the row must stay clear of these values.
    if (button->tag() == 11) startVoiceInput();
    else if (button->tag() == 12 || button->tag() >= 10000) showPictureSheet();
}

void QVKAskByPhoneController::addImage(QVKTextFiledCell& cell, const std::shared_ptr<pf::UIButton>& button) {
    inputWay(cell, button);
}

void QVKAskByPhoneController::startVoiceInput() {
    // The text present now becomes the fixed base and the recognised part starts empty, so a
    // second dictation continues after the first instead of repeating it.
    textCell_->textFile()->resignFirstResponder();
    resultText_.clear();
    dictationBase_ = textCell_->textFile()->text();
    // The dialog is created at the first use and started again on later ones.
    if (!recognizerDialog_)
        recognizerDialog_ =
            makeSpeechDialog(*view(), std::weak_ptr<pf::RecognizerDialogDelegate>(self<QVKAskByPhoneController>()));
    recognizerDialog_->start();
}

// Results come in pieces. Each is added to resultText_ and the whole text is rebuilt from the
// base: with "头痛" in the field, the pieces "三" and "天" give "头痛三" and then "头痛三天". The placeholder
// is set in step with the text, so that it shows only while the field is empty.
void QVKAskByPhoneController::onResultIsLast(const std::string& piece, bool) {
    resultText_ += piece;
    textCell_->textFile()->setText(dictationBase_ + resultText_);
    textCell_->uilabel()->setText(textCell_->textFile()->text().empty() ? "病情描述" : "");
}


// Covers the key window with a pager holding one page per record of photoArray_ and opens it at
// the tapped thumbnail.
void QVKAskByPhoneController::watchPhoto(QVKTextFiledCell&, const std::shared_ptr<pf::UIButton>& button) {
    auto window = pf::UIApplication::sharedApplication()->keyWindow();
    if (!window || !button) return;
    pf::CGFloat W = screenWidth(), H = screenHeight();
    photoViewer_ = std::make_shared<pf::UIView>(window->bounds());
    photoViewer_->setBackgroundColor(pf::UIColor::blackColor());
    auto pages = std::make_shared<pf::UIScrollView>(pf::CGRectMake(0, 64, W, H - 64));
    pages->setPagingEnabled(true);
    std::size_t count = photoArray_.count();
    pages->setContentSize(pf::CGSizeMake(W * static_cast<pf::CGFloat>(count), H - 64));
    for (std::size_t i = 0; i < count; ++i) {
        auto page = std::make_shared<pf::UIImageView>(pf::CGRectMake(W * static_cast<pf::CGFloat>(i), 0, W, H - 64));
        page->setContentMode(pf::UIViewContentMode::ScaleAspectFit);
        pf::setImageWithURL(page, textOf(photoArray_[i]["fileUrl"]), pf::UIImage::imageNamed("pic_placeholder"));
        pages->addSubview(page);
    }
    // Thumbnails stand at 15 + 60p, so x = 135 gives position 2 and the pager starts at offset 2W.
    int position = static_cast<int>((button->frame().origin.x - 15) / 60);
    pages->setContentOffset(pf::CGPointMake(W * position, 0));
    photoViewer_->addSubview(pages);
    auto close = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    close->setFrame(pf::CGRectMake(W - 100, 10, 100, 30));
    close->setTitle("关闭", pf::UIControlStateNormal);
    close->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    auto weak = weakSelf<QVKAskByPhoneController>();
    close->addTarget(
        nullptr, "closeViewer",
        [weak](const auto&) {
            auto s = weak.lock();
            // After the first tap photoViewer_ is empty, so a further tap on the close button does
            // nothing.
            if (s && s->photoViewer_) {
                s->photoViewer_->removeFromSuperview();
                s->photoViewer_.reset();
            }
        },
        pf::UIControlEventTouchUpInside);
    photoViewer_->addSubview(close);
    window->addSubview(photoViewer_);
    pf::KeyScope::panel(photoViewer_, close);
}

void QVKAskByPhoneController::deletePhoto(QVKTextFiledCell&, const std::shared_ptr<pf::UIButton>& badge) {
    if (!badge) return;
    // A badge stands 40 points right of its thumbnail's x, at 55 + 60p. The cast drops that
    // remainder: x = 175 gives 160 / 60 = 2.67, hence position 2.
    int position = static_cast<int>((badge->frame().origin.x - 15) / 60);
    if (position < 0 || static_cast<std::size_t>(position) >= photoArray_.count()) return;
    auto& list = photoArray_.mutableArray();
    // The record is taken out before the erase, since the request to the server still needs it.
    // The list shrinks at once, without waiting for the answer, so it matches the strip for the
    // next tap.
    Value record = list[static_cast<std::size_t>(position)];
    list.erase(list.begin() + position);
    deletePictureRecord(record, shared_from_this(), kDelete);
}

void QVKAskByPhoneController::submitOrder() {
    // The description row exists only once the table has asked for it; before that the question
    // counts as empty and no order is sent.
    std::string question = textCell_ ? textCell_->textFile()->text() : std::string();
    if (question.empty()) {
        AllMethod::showAltMsg(Value(kEmptyQuestionMessage));
        return;
    }
    ConsultOrderInput in;
    in.doctorDic = docDictionary_;
    // Only the id of the chosen option goes into the order; rawServiceId goes with it so that the
    // id is sent as the record holds it.
    in.option = Value::dict({{"id", saleDict_["serviceID"]}});
    in.rawServiceId = true;
    in.typeCode = "2";
    in.question = question;
    in.member = paintDic_;
    in.telephone = Value(!phoneNumber_.empty() ? phoneNumber_ : userDefaultText("qwz_telephone"));
    // Counts the records still in photoArray_, so pictures deleted again do not count.
    in.hasPictures = photoArray_.count() > 0;
    in.fileId = fileId_;
    orderSender_.send(in, shared_from_this());
}

void QVKAskByPhoneController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                   const Value&) {
    Value answer = pf::parseJSON(data);
    // Comes before every check, so each early return below also leaves the progress display
    // closed.
    pf::ProgressHUD::dismiss();
    if (answer["data"].isNilOrNull()) {
        // A failed order is told; the other answers without data are not.
        if (tag == kOrder) AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    if (!successIsTrue(answer)) {
        AllMethod::showAltMsg(answer["msg"]);
        return;
    }
    if (tag == kAccount) {
        // The balance is looked for inside data first and then at the top level of the answer.
        lb_ = textOf(answer["data"]["lb"]["balance"]);
        if (lb_.empty()) lb_ = textOf(answer["lb"]["balance"]);
        tableView_->reloadData();
    } else if (tag == kUpload) {
        // An upload answer carries its picture as the first element of data; anything but a
        // dictionary there adds neither a record nor a thumbnail.
        Value record = answer["data"][0];
        if (!record.isDict()) return;
        photoArray_.addObject(record);
        textCell_->creatImageView(imageCount_, textOf(record["fileUrl"]));
        // Counts thumbnails made, not those present, and so is never lowered by a deletion. After
        // two uploads and one deletion the next thumbnail gets index 2 and tag 203; reusing 1
        // would repeat the tag 202 of the one still shown.
        ++imageCount_;
    } else if (tag == kOrder) {
        openAdviceOrder(navigationController(), answer["data"]["id"], docDictionary_["doctor"]["name"], "2");
    }
}

}  // namespace qv
