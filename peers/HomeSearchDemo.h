// The home tab's demo on the product server: the advertisements (the
// carousel's three and the bar picture, their pictures served under
// "/peers/home/"), the hot keywords, and the searches of medicines and
// diseases over a small catalogue (peers/data/home/catalogue.json). The
// doctor search of the search screen is the doctor world's
// (DoctorWorldDemo); the diseases' details and the article search are the
// health knowledge's (KnowledgeDemo).
#pragma once

#include <memory>
#include <string>

#include "peers/StateChanges.h"

namespace peers {

class ProductServer;

class HomeSearchDemo {
public:
    HomeSearchDemo();
    ~HomeSearchDemo();
    bool load(const std::string& jsonFile, std::string* error = nullptr);
    void install(ProductServer& server);

private:
    struct Impl;
    std::shared_ptr<Tracked<Impl>> impl_;
};

std::string homeSearchDemoDataFile();

}  // namespace peers
