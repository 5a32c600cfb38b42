/*
 * Starts the refreshing state from code, growing the top inset by kHeight so that the inherited
 * endRefreshing can take the same amount back.
 */
#include "platform/ui/kit/ProgramRefreshHeader.h"

namespace pf {

void ProgramRefreshHeader::beginRefreshingWithoutAction() {
    UIScrollView* sv = scrollView();
    if (isRefreshing() || !sv) return;
    const UIEdgeInsets before = sv->contentInset();
    setState(RefreshState::Refreshing);
    UIEdgeInsets in = before;
    in.top += kHeight;
    sv->setContentInset(in);
    // Measured from the inset read before kHeight was added: a top inset of 20 gives an offset of
    // -84.
    sv->setContentOffset({sv->contentOffset().x, -(64 + before.top)}, true);
}

}  // namespace pf
