// A pull-to-refresh header that the program can also start without its
// action: the scroll view moves (animated) to 64 points above its top
// inset and the header spins, as when a person pulled, but nothing is sent.
// Ended like any header.
#pragma once

#include "platform/ui/kit/RefreshHeader.h"

namespace pf {

class ProgramRefreshHeader : public RefreshHeader {
    PF_CLASS(ProgramRefreshHeader, RefreshHeader)
public:
    void beginRefreshingWithoutAction();
};

}  // namespace pf
