#include "platform/sdk/WalletAnswer.h"

#include "platform/foundation/NSError.h"
#include "platform/net/HTTPRequestOperation.h"
#include "platform/net/NSURLError.h"

namespace pf {

WalletAnswer WalletAnswer::of(HTTPRequestOperation& op, const NSError& error) {
    const long status = op.response() ? static_cast<long>(op.response()->statusCode()) : 0;
    if (status == 409) return {PaidBefore, {}};
    if (status >= 400 && status < 500) return {NotPaid, "付款未完成，本次未扣款"};
    if (status == 0) {
        switch (error.code()) {
            case NSURLErrorCannotConnectToHost:
            case NSURLErrorCannotFindHost:
            case NSURLErrorNotConnectedToInternet:
                return {NotPaid, "网络连接出错，本次未扣款"};
            default:
                break;
        }
    }
    return {NotKnown, {}};
}

}  // namespace pf
