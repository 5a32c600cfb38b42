// "规格参数" of one medicine: the tabs "药品参数" (name, brand,
// pack, weight, maker, approval number, and the note on changing
// packages) and "药品说明" (the package instruction), each a scrolling list
// built when its answer arrives, failed or not, over the same cart bar as
// the medicine's detail.
#pragma once

#include <memory>
#include <string>

#include "core/AllMethodDelegate.h"
#include "core/KeyedProperties.h"
#include "platform/ui/UIKit.h"
#include "shop/CartAdd.h"

namespace qv {

class MedicineCartBar;

class QVKGuigeViewController : public KeyedProperties<QVKGuigeViewController, pf::UIViewController>,
                               public AFOperationObjectDelegate {
    PF_CLASS(QVKGuigeViewController, pf::UIViewController)
public:
    // medicineId (as the detail gives it) and dataDict (the detail), set by
    // name by the detail.
    static const PropertyTable<QVKGuigeViewController>& propertyTable();
    const pf::Value& medicineId() const { return medicineId_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void loadCarAmount();
    void createView1();
    void createView2();
    void buttonTouch(const std::shared_ptr<pf::UIButton>& button);
    void intoCar();
    void BuyNow();
    void shopCar();


    void afOperationAndObject(pf::HTTPRequestOperation& operation, const std::string& data, long tag,
                              const pf::Value& object) override;

private:
    std::shared_ptr<pf::UIButton> tabButton(const std::string& title, pf::CGFloat x);
    // A scroll view of rows "title：value" under the tabs, as high as they need.
    std::shared_ptr<pf::UIScrollView> list(const pf::Value& record,
                                           const std::vector<std::pair<const char*, const char*>>& rows,
                                           const std::shared_ptr<pf::UILabel>& heading, pf::CGFloat firstTop,
                                           const std::string& note);
    std::shared_ptr<pf::UILabel> createNewLable(const std::string& title, const pf::Value& value) const;

    pf::Value medicineId_;
    pf::Value dataDict_;
    pf::Value medicineParam_;
    pf::Value medicineInstruction_;
    std::shared_ptr<pf::UIButton> leftBtn_, rightBtn_;
    std::shared_ptr<pf::UIView> leftView_, rightView_;
    std::shared_ptr<pf::UIScrollView> view1_, view2_;
    std::shared_ptr<MedicineCartBar> cartBar_;
    void sendPiece();
    // The picture flies and the box shows, the cart is counted again.
    void pieceLanded();
    CartAdd cartAdd_{{[this] { sendPiece(); }, [this] { loadCarAmount(); }, [this] { pieceLanded(); }}};
};

}  // namespace qv
