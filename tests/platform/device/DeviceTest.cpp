/*
 * Checks how the device identifier is created, stored and overridden, and when the location
 * manager reports to its delegate. The tests steer both through Settings, which stand in for the
 * state of a real device. Identifiers are read back from the secure store and the preferences
 * folder to see where they ended up. Positions and failures arrive through the main run loop, so a
 * test has to advance it after startUpdatingLocation before it looks at what the delegate heard.
 */
#include <gtest/gtest.h>

#include "platform/device/CLLocationManager.h"
#include "platform/device/SharedDeviceIdentifier.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

class DeviceTest : public qvtest::AppTest {};

TEST_F(DeviceTest, TheDeviceIdentifierIsMadeOnceAndKeptInTheSecureStore) {
    std::string id = pf::SharedDeviceIdentifier::value();
    // The identifier is 40 lowercase hexadecimal digits. The second call must return the same
    // text, and the secure store is its only home: no copy goes into the preferences file.
    ASSERT_EQ(id.size(), 40u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), id);
    EXPECT_EQ(pf::SecureStore::shared().get("shared device", "identifier"), id);
    EXPECT_FALSE(pf::fileExists(pf::joinPath(pf::Home::preferences(), "device-identifier")));

    // A configured identifier wins even though one has already been made and stored.
    pf::Settings::shared().set("device.identifier", pf::Value("demo-device"));
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), "demo-device");
}

TEST_F(DeviceTest, AnIdentifierKeptByAnEarlierVersionMovesIntoTheSecureStore) {
    const std::string legacy = pf::joinPath(pf::Home::preferences(), "device-identifier");
    const std::string earlier(40, 'a');
    // The file ends in a line break that must not become part of the identifier. After the first
    // read the value is in the secure store and the old file is gone, so it moves only once.
    ASSERT_TRUE(pf::writeFileAtomically(legacy, earlier + "\n"));
    EXPECT_EQ(pf::SharedDeviceIdentifier::value(), earlier);
    EXPECT_EQ(pf::SecureStore::shared().get("shared device", "identifier"), earlier);
    EXPECT_FALSE(pf::fileExists(legacy));
}

// What the location stand-in tells its delegate.
class Heard : public pf::CLLocationManagerDelegate {
public:
    std::vector<double> latitudes;
    std::vector<std::int64_t> errors;
    void locationManagerDidUpdateLocations(pf::CLLocationManager&, const std::vector<pf::CLLocation>& l) override {
        latitudes.push_back(l.back().coordinate.latitude);
    }
    void locationManagerDidFailWithError(pf::CLLocationManager&, const pf::NSError& e) override {
        errors.push_back(e.code());
    }
};

TEST_F(DeviceTest, PositionsComeOnTheMainLoopWhileUpdatingAndOutsideTheDistanceFilter) {
    auto& settings = pf::Settings::shared();
    settings.set("device.location.latitude", pf::Value(30.1));
    settings.set("device.location.longitude", pf::Value(120.2));
    auto heard = std::make_shared<Heard>();
    auto manager = std::make_shared<pf::CLLocationManager>();
    manager->setDelegate(heard);
    // Metres. A degree of latitude is about 111 km, so the step of 0.0004 degrees below falls
    // inside the filter and the one of 0.002 passes it.
    manager->setDistanceFilter(100);
    manager->startUpdatingLocation();
    EXPECT_TRUE(heard->latitudes.empty()) << "never inside the call";
    pf::RunLoop::main().advance(0.1);
    EXPECT_EQ(heard->latitudes, std::vector<double>{30.1});
    manager->deliverLocation_forTesting({{30.1004, 120.2}});  // about 45 m on
    manager->deliverLocation_forTesting({{30.102, 120.2}});   // about 220 m on
    manager->stopUpdatingLocation();
    // This position is kilometres away and would pass the filter; it is dropped only because
    // updating has stopped.
    manager->deliverLocation_forTesting({{30.2, 120.2}});
    EXPECT_EQ(heard->latitudes, (std::vector<double>{30.1, 30.102}));

    // Denied, or services off: a failure, no position.
    for (auto [key, value] : {std::pair{"device.location.authorization", pf::Value("denied")},
                              std::pair{"device.location.servicesEnabled", pf::Value(false)}}) {
        // Each round first grants authorization again, so the second round fails because services
        // are off and not because of the first round's denial. The line at the end of the loop
        // switches services back on in the same way.
        settings.set("device.location.authorization", pf::Value("whenInUse"));
        settings.set(key, value);
        heard->errors.clear();
        manager->startUpdatingLocation();
        pf::RunLoop::main().advance(0.1);
        EXPECT_EQ(heard->errors, std::vector<std::int64_t>{pf::kCLErrorDenied}) << key;
        manager->stopUpdatingLocation();
        settings.set("device.location.servicesEnabled", pf::Value(true));
    }
    // Still the two positions from before: neither failed start delivered one.
    EXPECT_EQ(heard->latitudes.size(), 2u);
}

}  // namespace
