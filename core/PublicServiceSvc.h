// The hospital-system service factory: class operations only.
#pragma once

namespace qv {

class PublicServiceSvc {
public:
    // Adds the client's standard prefixes to the namespace table; runs once,
    // whoever calls it first.
    static void initialize();
};

}  // namespace qv
