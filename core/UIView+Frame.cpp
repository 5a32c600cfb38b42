/*
 * Changes one part of a view's geometry by reading, changing and assigning it back. Each setter
 * hands a small lambda to one of two helpers, changeFrame for origin and size, changeCenter for
 * the centre.
 */
#include "core/UIView+Frame.h"

namespace qv {

namespace {

// Takes the frame (or centre), changes it and assigns the whole back.
template <class Change>
void changeFrame(pf::UIView& v, Change change) {
    // f is a copy: the view sees nothing until setFrame, and the lambda has run by then, so its
    // reference captures stay valid.
    pf::CGRect f = v.frame();
    change(f);
    v.setFrame(f);
}

template <class Change>
void changeCenter(pf::UIView& v, Change change) {
    pf::CGPoint c = v.center();
    change(c);
    v.setCenter(c);
}

}  // namespace

void UIView_Frame::setX(pf::UIView& v, pf::CGFloat x) {
    changeFrame(v, [&](pf::CGRect& f) { f.origin.x = x; });
}
void UIView_Frame::setY(pf::UIView& v, pf::CGFloat y) {
    changeFrame(v, [&](pf::CGRect& f) { f.origin.y = y; });
}
// The origin stays put: 50 on the frame (10, 20, 100, 40) moves the right edge from 110 to 60.
void UIView_Frame::setWidth(pf::UIView& v, pf::CGFloat w) {
    changeFrame(v, [&](pf::CGRect& f) { f.size.width = w; });
}
void UIView_Frame::setHeight(pf::UIView& v, pf::CGFloat h) {
    changeFrame(v, [&](pf::CGRect& f) { f.size.height = h; });
}
void UIView_Frame::setOrigin(pf::UIView& v, pf::CGPoint o) {
    changeFrame(v, [&](pf::CGRect& f) { f.origin = o; });
}
void UIView_Frame::setSize(pf::UIView& v, pf::CGSize s) {
    changeFrame(v, [&](pf::CGRect& f) { f.size = s; });
}
void UIView_Frame::setCenterX(pf::UIView& v, pf::CGFloat x) {
    changeCenter(v, [&](pf::CGPoint& c) { c.x = x; });
}
void UIView_Frame::setCenterY(pf::UIView& v, pf::CGFloat y) {
    changeCenter(v, [&](pf::CGPoint& c) { c.y = y; });
}

}  // namespace qv
