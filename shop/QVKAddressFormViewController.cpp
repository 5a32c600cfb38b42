/*
 * Runs the form in which a delivery address is typed, checked and saved. Loading builds the table
 * and save button, then the row titles, then the input controls, which the table's cells take in
 * when they are made. The area goes from a tap or the picker into three members and through
 * setAreaValue onto its button. Saving checks the fields, posts the body and waits for
 * afOperationAndObject, which either leaves the form open or tells the address list to reload and
 * goes back to it.
 */
#include "shop/QVKAddressFormViewController.h"

#include "core/AllMethod.h"
#include "core/Look.h"
#include "core/NSString+ToJSON.h"
#include "core/OneTap.h"
#include "core/PhoneNumber.h"
#include "core/ServerBase.h"
#include "core/SuccessfulAnswer.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "shop/QVKAddressListViewController.h"
#include "shop/ShopScreens.h"

namespace qv {

using pf::Value;

namespace {
// Sent along with the save request and compared when an answer arrives, so that answers with
// another tag are ignored.
constexpr long kAddressSaveTag = 1;

// The text as the contents of a JSON string (no surrounding quotes).
std::string jsonContents(const std::string& text) {
    std::string literal = NSString_ToJSON::jsonStringWithString(text);
    // Cuts off the surrounding quotes: a"b becomes the literal "a\"b", of which a\"b is kept. A
    // literal shorter than two characters cannot hold both quotes and gives an empty text.
    return literal.size() >= 2 ? literal.substr(1, literal.size() - 2) : std::string();
}
}  // namespace

void QVKAddressFormViewController::viewDidLoad() {
    view()->setBackgroundColor(RGB(237, 237, 237));
    setTitle("添加地址");
    navigationItem()->setLeftBarButtonItem(AllMethod::getButtonBarItemWithImageName(
        "back_up", "返回", pf::action(*this, "dismissView", [this](const auto&) { dismissView(); })));
    initTableView();
    initData();
    initTextField();
}

void QVKAddressFormViewController::viewDidUnload() {
    cancelLocatePicker();
    // From here on areaText_ is null, which setAreaValue and the cell builder both check for.
    areaText_.reset();
}

void QVKAddressFormViewController::initTableView() {
    pf::CGFloat W = screenWidth();
    mytableView_ = std::make_shared<pf::UITableView>(pf::CGRectMake(0, 0, W, 160));
    mytableView_->setDataSource(self<QVKAddressFormViewController>());
    mytableView_->setDelegate(self<QVKAddressFormViewController>());
    mytableView_->setScrollEnabled(false);
    view()->addSubview(mytableView_);

    saveButton_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    saveButton_->setFrame(pf::CGRectMake(7.5, 160 + 14.5, W - 15, 35));
    saveButton_->setTitle("保存", pf::UIControlStateNormal);
    saveButton_->titleLabel()->setFont(AllMethod::getFontWithSize(14, true));
    saveButton_->setTitleColor(pf::UIColor::whiteColor(), pf::UIControlStateNormal);
    saveButton_->setTitleColor(pf::UIColor::greenColor(), pf::UIControlStateHighlighted);
    saveButton_->setBackgroundColor(RGB(59, 170, 255));
    saveButton_->addTarget(oneTap(pf::action(*this, "saveBtnAction", [this](const auto&) { saveBtnAction(); })),
                           pf::UIControlEventTouchUpInside);
    view()->addSubview(saveButton_);
}

void QVKAddressFormViewController::initData() {
    tableArr_ = Value::array();
    // The order must match the `controls` array in tableViewCellForRowAtIndexPath. Both are
    // indexed by the row, so changing one alone would put a control beside the wrong title.
    for (const char* title : {"收货人", "手机号码", "所在地区", "详细地址"})
        tableArr_.addObject(Value::dict({{"title", title}}));
}

std::shared_ptr<pf::UITextField> QVKAddressFormViewController::makeField(const std::string& placeholder) {
    // The field starts at 90, just right of the row title, which ends at 14.5 + 75 = 89.5. The
    // width leaves 10 free at the right: on a screen 320 wide it is 220 and ends at 310.
    auto field = std::make_shared<pf::UITextField>(pf::CGRectMake(90, 0, screenWidth() - 100, 40));
    field->setDelegate(self<QVKAddressFormViewController>());
    field->setReturnKeyType(pf::UIReturnKeyType::Done);
    field->setFont(AllMethod::getFontWithSize(12));
    if (!isEditForm()) {
        field->setPlaceholder(placeholder);
        field->setPlaceholderColor(grey(120));
    }
    return field;
}

void QVKAddressFormViewController::initTextField() {
    nameTextField_ = makeField("请输入收货人姓名");
    telTextField_ = makeField("请输入收货人手机号");
    addressField_ = makeField("请输入收货人详细地址");

    areaText_ = pf::UIButton::buttonWithType(pf::UIButtonType::Custom);
    areaText_->setFrame(pf::CGRectMake(90, 0, screenWidth() - 100, 40));
    areaText_->setContentHorizontalAlignment(pf::UIControlContentHorizontalAlignment::Left);
    areaText_->titleLabel()->setFont(AllMethod::getFontWithSize(12));
    areaText_->addTarget(pf::action(*this, "areaTap", [this](const auto&) { areaTap(); }),
                         pf::UIControlEventTouchUpInside);

    // The add form stops here with province, city and country still empty; they are first filled
    // when the area row is tapped.
    if (!isEditForm()) {
        areaText_->setTitle("请选择地区", pf::UIControlStateNormal);
        areaText_->setTitleColor(grey(120), pf::UIControlStateNormal);
        return;
    }
    Value a = editedAddress();
    nameTextField_->setText(a["username"].stringValue());
    telTextField_->setText(a["mobilePhone"].stringValue());
    addressField_->setText(a["address"].stringValue());
    province_ = a["province"].stringValue();
    city_ = a["city"].stringValue();
    country_ = a["country"].stringValue();
    // Stored directly, not through setAreaValue, so that a later pick of the same area compares
    // equal there and changes nothing.
    areaValue_ = pf::format("%@ %@ %@", province_, city_, country_);
    areaText_->setTitle(areaValue_, pf::UIControlStateNormal);
    areaText_->setTitleColor(pf::UIColor::blackColor(), pf::UIControlStateNormal);
}

void QVKAddressFormViewController::areaTap() {
    // Set by the tap that opens the picker and not reset afterwards. In the add form saveBtnAction
    // refuses to save until it is true.
    if (!isEditForm()) birthBool_ = true;
    // Puts the keyboard away before the picker comes up; textFieldShouldBeginEditing does the
    // reverse.
    for (auto& f : {nameTextField_, telTextField_, addressField_}) f->resignFirstResponder();
    // Holds for both forms: in the edit form the address's own area is replaced as soon as the row
    // is tapped, before anything is picked. With the empty district the joined text is "北京 通州 ",
    // ending in a space.
    province_ = "北京";
    city_ = "通州";
    country_.clear();
    setAreaValue(pf::format("%@ %@ %@", province_, city_, country_));
    // A second tap on the row would otherwise leave the earlier picker in the view beneath the new
    // one.
    cancelLocatePicker();
    locatePicker_ = pf::AreaPickerView::pickerWithDelegate(self<QVKAddressFormViewController>());
    locatePicker_->showInView(view());
}

void QVKAddressFormViewController::pickerDidChaneStatus(pf::AreaPickerView& picker) {
    const pf::AreaLocation& at = picker.locate();
    // Kept as three values because saveBody sends them separately; the joined text serves only the
    // button's title and the comparison in setAreaValue.
    province_ = at.state;
    city_ = at.city;
    country_ = at.district;
    setAreaValue(pf::format("%@ %@ %@", province_, city_, country_));
}

void QVKAddressFormViewController::cancelLocatePicker() {
    // Makes the call harmless when no picker is open, which the touch, editing and unload handlers
    // rely on.
    if (!locatePicker_) return;
    locatePicker_->cancelPicker();
    // A picker still held elsewhere, for instance by the view it was shown in, then no longer
    // reports to this form.
    locatePicker_->setDelegate({});
    locatePicker_.reset();
}

void QVKAddressFormViewController::setAreaValue(const std::string& value) {
    if (value == areaValue_) return;
    areaValue_ = value;
    if (!areaText_) return;
    areaText_->setTitle(value, pf::UIControlStateNormal);
    // In the add form the button has so far shown its prompt in grey at size 12; a real area gets
    // a darker colour and size 15. The edit form keeps its look from the start.
    if (!isEditForm()) {
        areaText_->setTitleColor(RGB(41, 52, 64), pf::UIControlStateNormal);
        areaText_->titleLabel()->setFont(AllMethod::getFontWithSize(15));
    }
}

void QVKAddressFormViewController::touchesBegan(const pf::UITouch&) { cancelLocatePicker(); }

bool QVKAddressFormViewController::textFieldShouldBeginEditing(pf::UITextField&) {
    cancelLocatePicker();
    return true;
}

bool QVKAddressFormViewController::textFieldShouldReturn(pf::UITextField& field) {
    field.resignFirstResponder();
    return true;
}

std::string QVKAddressFormViewController::saveBody() const {
    // The add form sends an empty id and the edit form the id of its address; both post to the
    // same path.
    std::string id = isEditForm() ? editedAddress()["id"].stringValue() : std::string();
    return pf::format(
        R"({ "id":"%@", "userId":"%@", "username":"%@", "mobilePhone":"%@","address":"%@","province":"%@","city":"%@","country":"%@"})",
        jsonContents(id), jsonContents(shopUserId().value_or("")), jsonContents(nameTextField_->text()),
        jsonContents(mobileNumber(telTextField_->text()).value_or(telTextField_->text())),
        jsonContents(addressField_->text()), jsonContents(province_), jsonContents(city_), jsonContents(country_));
}

// Checks the form in the order of its rows and stops at the first fault, so one message shows at a
// time and the cursor goes to the field concerned.
void QVKAddressFormViewController::saveBtnAction() {
    auto refuse = [](const char* text, const std::shared_ptr<pf::UITextField>& field) {
        AllMethod::showAltMsg(Value(text));
        if (field) field->becomeFirstResponder();
    };
    if (nameTextField_->text().empty()) return refuse("姓名不能为空", nameTextField_);
    if (telTextField_->text().empty()) return refuse("手机号不能为空", telTextField_);
    if (!mobileNumber(telTextField_->text())) return refuse("手机号填写不正确", telTextField_);
    // Only the add form needs this, as the edit form starts with the area of its address. There is
    // no field to focus, hence nullptr.
    if (!isEditForm() && !birthBool_) return refuse("地区不能为空", nullptr);
    if (addressField_->text().empty()) return refuse("请填写详细地址", addressField_);
    // Comes after the checks and before the body is built, because saveBody would write an empty
    // userId if there were no user.
    if (openLoginWithoutUser(*this)) return;

    pf::ProgressHUD::showWithShimmeringStatus("正在添加", pf::ProgressHUDMaskType::Clear);
    AllMethod::postData(Value(saveBody()), shared_from_this(), pf::format("%@/consigneeAddress/save", restBase()),
                        AllMethod::POST, kAddressSaveTag, Value(), true);
}

void QVKAddressFormViewController::afOperationAndObject(pf::HTTPRequestOperation&, const std::string& data, long tag,
                                                        const Value&) {
    if (tag != kAddressSaveTag) return;
    Value answer = pf::parseJSON(data);
    // Stands before the branches so that the overlay from saveBtnAction goes away whatever the
    // outcome.
    pf::ProgressHUD::dismiss();
    // The address may have been saved: the list shows what the server
    // holds, where the person sees it before adding it again.
    if (outcomeNotKnown(answer)) return backToTheList(kOutcomeUnknown);
    if (!successIsTrue(answer)) {
        // The form stays open with its fields as typed, so the person can correct them or save
        // again.
        AllMethod::showAltMsg(Value("保存失败"));
        return;
    }
    backToTheList("保存成功");
}

void QVKAddressFormViewController::backToTheList(const char* said) {
    AllMethod::showAltMsg(Value(said));
    // Keeps the form alive to the end of this method, since the pop below may drop another owner's
    // reference to it.
    auto keep = self<QVKAddressFormViewController>();
    pf::NSNotificationCenter::defaultCenter().postNotificationName(kResfreshAdressNotification, Value(keep));
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QVKAddressFormViewController::dismissView() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

std::int64_t QVKAddressFormViewController::tableViewNumberOfRowsInSection(pf::UITableView&, std::int64_t) {
    return static_cast<std::int64_t>(tableArr_.count());
}

pf::CGFloat QVKAddressFormViewController::tableViewHeightForRowAtIndexPath(pf::UITableView&, const pf::NSIndexPath&) {
    return 40;
}

pf::CGFloat QVKAddressFormViewController::tableViewHeightForHeaderInSection(pf::UITableView&, std::int64_t) {
    return 5;
}

std::shared_ptr<pf::UITableViewCell> QVKAddressFormViewController::tableViewCellForRowAtIndexPath(
    pf::UITableView&, const pf::NSIndexPath& ip) {
    auto cell = std::make_shared<pf::UITableViewCell>(pf::UITableViewCellStyle::Default, "addressRow");
    cell->setSelectionStyle(pf::UITableViewCellSelectionStyle::None);
    auto title = std::make_shared<pf::UILabel>(pf::CGRectMake(14.5, 0, 75, 40));
    title->setFont(AllMethod::getFontWithSize(12));
    title->setText(tableArr_[static_cast<std::size_t>(ip.row)]["title"].stringValue());
    cell->contentView()->addSubview(title);
    std::shared_ptr<pf::UIView> controls[] = {nameTextField_, telTextField_, areaText_, addressField_};
    // The controls belong to the form, not to the cell. Each call makes a new cell, and adding a
    // control to it takes the control out of the cell it was in before.
    if (ip.row >= 0 && ip.row < 4 && controls[ip.row]) cell->contentView()->addSubview(controls[ip.row]);
    return cell;
}

}  // namespace qv
