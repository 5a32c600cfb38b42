// The device identifier shared between applications: 40 lower-case
// hexadecimal digits, made once from the cryptographic random source and kept
// under Library/Preferences, the same for every later launch. The setting
// device.identifier, when set, takes its place (a fixed identifier for demos).
#pragma once

#include <string>

namespace pf {

class SharedDeviceIdentifier {
public:
    static std::string value();
};

}  // namespace pf
