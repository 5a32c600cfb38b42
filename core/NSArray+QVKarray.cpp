/*
 * Looks up array elements with a bounds check. The three lookups differ only in their fallback,
 * which also serves for a value that is no array, so callers need not test the type first.
 */
#include "core/NSArray+QVKarray.h"

namespace qv {

pf::Value NSArray_QVKarray::objectAtAt(const pf::Value& array, std::size_t index) {
    if (!array.isArray() || index >= array.count()) return {};
    return array[index];
}

pf::Value NSArray_QVKarray::objectAtAt2(const pf::Value& array, std::size_t index) {
    if (!array.isArray() || index >= array.count()) return pf::Value("");
    return array[index];
}

pf::Value NSArray_QVKarray::objectAtAt3(const pf::Value& array, std::size_t index) {
    if (!array.isArray() || index >= array.count()) return pf::Value::dict({{"typeName", pf::Value("")}});
    return array[index];
}

}  // namespace qv
