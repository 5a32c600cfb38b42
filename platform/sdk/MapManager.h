// Stand-in of the map service library's manager: started once with the
// service's access key. Calls are recorded in the CallJournal ("MapManager").
// The map views, location and place search come with the screens that use
// them.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

namespace pf {

class MapManager : public NSObject {
    PF_CLASS(MapManager, NSObject)
public:
    // Answers whether the key was accepted (any non-empty key is).
    bool start(const std::string& key, std::shared_ptr<NSObject> generalDelegate = nullptr);
    bool isStarted() const { return started_; }
    const std::string& key() const { return key_; }

private:
    bool started_ = false;
    std::string key_;
    std::weak_ptr<NSObject> generalDelegate_;
};

}  // namespace pf
