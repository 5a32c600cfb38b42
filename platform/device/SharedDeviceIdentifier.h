// The device identifier shared between applications: 40 lower-case
// hexadecimal digits, made once from the cryptographic random source and kept
// in the secure store (the keychain, which applications of one maker share),
// the same for every later launch. An identifier kept by an earlier version
// under Library/Preferences moves into the secure store unchanged. The
// setting device.identifier, when set, takes its place (a fixed identifier
// for demos).
#pragma once

#include <string>

namespace pf {

class SharedDeviceIdentifier {
public:
    static std::string value();
};

}  // namespace pf
