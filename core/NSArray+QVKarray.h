// Safe array lookups: an index past the end gives a stand-in value instead
// of failing.
#pragma once

#include <cstddef>

#include "platform/foundation/Value.h"

namespace qv {

class NSArray_QVKarray {
public:
    NSArray_QVKarray() = delete;

    // The element, or nil.
    static pf::Value objectAtAt(const pf::Value& array, std::size_t index);
    // The element, or the empty text.
    static pf::Value objectAtAt2(const pf::Value& array, std::size_t index);
    // The element, or {typeName: ""}.
    static pf::Value objectAtAt3(const pf::Value& array, std::size_t index);
};

}  // namespace qv
