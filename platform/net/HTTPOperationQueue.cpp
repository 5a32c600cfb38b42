#include "platform/net/HTTPOperationQueue.h"

namespace pf {

void HTTPOperationQueue::addOperation(const std::shared_ptr<HTTPRequestOperation>& operation) {
    std::erase_if(operations_, [](const auto& op) { return op->isFinished(); });
    operations_.push_back(operation);
    operation->start();
}

std::vector<std::shared_ptr<HTTPRequestOperation>> HTTPOperationQueue::operations() {
    std::erase_if(operations_, [](const auto& op) { return op->isFinished(); });
    return operations_;
}

void HTTPOperationQueue::cancelAllOperations() {
    for (const auto& op : operations()) op->cancel();
}

}  // namespace pf
