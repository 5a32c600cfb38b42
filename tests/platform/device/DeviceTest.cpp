#include <gtest/gtest.h>

#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

class DeviceTest : public qvtest::AppTest {};

TEST_F(DeviceTest, TheDeviceIdentifierIsMadeOnceAndKept) {
    std::string id = pf::SharedDeviceIdentifier::value();
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), id);
    EXPECT_TRUE(pf::fileExists(pf::joinPath(pf::Home::preferences(), "device-identifier")));

    pf::Settings::shared().set("device.identifier", pf::Value("demo-device"));
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), "demo-device");
}

}  // namespace
