#include "core/UIView+Frame.h"

namespace qv {

void UIView_Frame::setX(pf::UIView& v, pf::CGFloat x) {
    pf::CGRect f = v.frame();
    f.origin.x = x;
    v.setFrame(f);
}

void UIView_Frame::setY(pf::UIView& v, pf::CGFloat y) {
    pf::CGRect f = v.frame();
    f.origin.y = y;
    v.setFrame(f);
}

void UIView_Frame::setWidth(pf::UIView& v, pf::CGFloat width) {
    pf::CGRect f = v.frame();
    f.size.width = width;
    v.setFrame(f);
}

void UIView_Frame::setHeight(pf::UIView& v, pf::CGFloat height) {
    pf::CGRect f = v.frame();
    f.size.height = height;
    v.setFrame(f);
}

void UIView_Frame::setOrigin(pf::UIView& v, pf::CGPoint origin) {
    pf::CGRect f = v.frame();
    f.origin = origin;
    v.setFrame(f);
}

void UIView_Frame::setSize(pf::UIView& v, pf::CGSize size) {
    pf::CGRect f = v.frame();
    f.size = size;
    v.setFrame(f);
}

void UIView_Frame::setCenterX(pf::UIView& v, pf::CGFloat x) {
    pf::CGPoint c = v.center();
    c.x = x;
    v.setCenter(c);
}

void UIView_Frame::setCenterY(pf::UIView& v, pf::CGFloat y) {
    pf::CGPoint c = v.center();
    c.y = y;
    v.setCenter(c);
}

}  // namespace qv
