#include <gtest/gtest.h>

#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

class DeviceTest : public qvtest::AppTest {};

TEST_F(DeviceTest, TheDeviceIdentifierIsMadeOnceAndKeptInTheSecureStore) {
    std::string id = pf::SharedDeviceIdentifier::value();
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), id);
    EXPECT_EQ(pf::SecureStore::shared().get("shared device", "identifier"), id);
    EXPECT_FALSE(pf::fileExists(pf::joinPath(pf::Home::preferences(), "device-identifier")));

    pf::Settings::shared().set("device.identifier", pf::Value("demo-device"));
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), "demo-device");
}

TEST_F(DeviceTest, AnIdentifierKeptByAnEarlierVersionMovesIntoTheSecureStore) {
    const std::string legacy = pf::joinPath(pf::Home::preferences(), "device-identifier");
    const std::string earlier(40, 'a');
    ASSERT_TRUE(pf::writeFileAtomically(legacy, earlier + "\n"));
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), earlier);
    EXPECT_EQ(pf::SecureStore::shared().get("shared device", "identifier"), earlier);
    EXPECT_FALSE(pf::fileExists(legacy));
}

}  // namespace
