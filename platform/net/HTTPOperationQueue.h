// The HTTP client's operation queue: an added operation starts at once and is
// kept until it has finished.
#pragma once

#include <memory>
#include <vector>

#include "platform/net/HTTPRequestOperation.h"

namespace pf {

class HTTPOperationQueue {
public:
    void addOperation(const std::shared_ptr<HTTPRequestOperation>& operation);
    // Operations not finished yet.
    std::vector<std::shared_ptr<HTTPRequestOperation>> operations();
    std::size_t operationCount() { return operations().size(); }
    void cancelAllOperations();

private:
    std::vector<std::shared_ptr<HTTPRequestOperation>> operations_;
};

}  // namespace pf
