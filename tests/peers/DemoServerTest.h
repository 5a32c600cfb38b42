// A demo module of the product server's stand-in, loaded from its data file
// and installed on a server of its own, with encrypted REST calls to it as
// the application makes them.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <string>

#include "peers/ProductServer.h"
#include "peers/ServerCipher.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestSupport.h"

namespace qvtest {

template <class Demo>
class DemoServerTest : public AppTest {
protected:
    explicit DemoServerTest(std::string dataFile) : dataFile_(std::move(dataFile)) {}

    void SetUp() override {
        AppTest::SetUp();
        std::string error;
        ASSERT_TRUE(demo.load(dataFile_, &error)) << error;
        demo.install(server);
        ASSERT_GT(server.start(), 0);
        client = std::make_unique<httplib::Client>("127.0.0.1", server.port());
    }
    void TearDown() override {
        server.stop();
        // No route stated a read changed the demo's state.
        EXPECT_EQ(server.readsThatChangedState(), std::vector<std::string>{});
        AppTest::TearDown();
    }
    // An encrypted REST call and its decrypted answer; a POST's body goes
    // encrypted, an empty one as nothing.
    pf::Value rest(const std::string& method, const std::string& tail, const std::string& body = {}) {
        std::string path = "/vudadedUza/rest/" + cipher.encrypt(tail);
        auto res = method == "GET"
                       ? client->Get(path.c_str(), {{"duvededkey", ""}})
                       : client->Post(path.c_str(), {{"duvededkey", "4"}},
                                      body.empty() ? std::string() : cipher.encrypt(body), "application/json");
        return res ? pf::parseJSON(cipher.decrypt(res->body).value_or("")) : pf::Value();
    }

    peers::ProductServer server;
    Demo demo;
    peers::ServerCipher cipher;
    std::unique_ptr<httplib::Client> client;

private:
    std::string dataFile_;
};

}  // namespace qvtest
