// A block handed as an object to an operation that is reached by selector
// name (performSelector takes values): the callee calls it with its result.
//
//   screen->performSelector("payOrderSn:...", {..., BlockObject::make([](const pf::Value& text) { ... })});
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

namespace qv {

class BlockObject : public pf::NSObject {
    PF_CLASS(BlockObject, pf::NSObject)
public:
    using Block = std::function<void(const pf::Value&)>;

    explicit BlockObject(Block block) : block_(std::move(block)) {}
    static pf::Value make(Block block) { return pf::Value(std::make_shared<BlockObject>(std::move(block))); }
    // The block a value holds; none when it holds no block.
    static Block from(const pf::Value& v) {
        auto object = v.objectAs<BlockObject>();
        return object ? object->block_ : Block();
    }

private:
    Block block_;
};

}  // namespace qv
