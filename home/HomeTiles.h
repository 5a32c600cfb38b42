// The feature tiles of the home grid: each a record {title, imageName,
// detail}; the ten tiles of a first start (also the catalogue's default),
// the four bank samples written to `viewItemData` at every load, and the
// array helpers the grid and the catalogue share (records compare as
// dictionaries: all keys and values).
#pragma once

#include "platform/foundation/Value.h"

namespace qv::hometiles {

pf::Value defaultTiles();
pf::Value bankSamples();
bool contains(const pf::Value& array, const pf::Value& record);
// The array without any record equal to the given one.
pf::Value removingAll(const pf::Value& array, const pf::Value& record);
// The array under the user-defaults key, or the fallback when it is not an
// array.
pf::Value storedArray(const char* key, const pf::Value& fallback);

}  // namespace qv::hometiles
