/*
 * Ends the progress overlay and turns a server answer's raw text into a parsed value, or into none
 * when it reports no success.
 */
#include "consult/records/LoadedAnswer.h"

#include "core/SuccessfulAnswer.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/kit/ProgressHUD.h"

namespace qv {

std::optional<pf::Value> loadedAnswer(const std::string& data) {
    pf::ProgressHUD::dismiss();
    pf::Value answer = pf::parseJSON(data);
    if (successIsTrueInAnyCase(answer)) return answer;
    pf::ProgressHUD::showErrorWithStatus("加载数据失败");
    return std::nullopt;
}

}  // namespace qv
