// Numbers as typed or pasted: full-width digits, and a mobile number in the
// forms it is written in, read once for every field that takes one.
#include <gtest/gtest.h>

#include "core/PhoneNumber.h"

namespace {

TEST(PhoneNumber, FullWidthDigitsAreDigits) {
    EXPECT_EQ(qv::asciiDigits("１３９ａ０"), "139ａ0");
    EXPECT_EQ(qv::readPhoneNumber("１３９１２３４５６７８").digits, "13912345678");
}

TEST(PhoneNumber, AMobileNumberInTheFormsItIsWrittenIn) {
    struct Case {
        const char* typed;
        const char* taken;  // nullptr: cannot be a mobile number
    } cases[] = {
        {"13912345678", "13912345678"},
        {"139 1234 5678", "13912345678"},
        {"139-1234-5678", "13912345678"},
        {" 139\u30001234\uFF0D5678 ", "13912345678"},
        {"+86 139 1234 5678", "13912345678"},
        {"+8613912345678", "13912345678"},
        {"008613912345678", "13912345678"},
        {"8613912345678", "13912345678"},
        {"＋８６ １３９ １２３４ ５６７８", "13912345678"},
        {"", nullptr},
        {"1391234567", nullptr},    // ten digits
        {"139123456789", nullptr},  // twelve
        {"23912345678", nullptr},   // not from a 1
        {"+1 415 555 0100", nullptr},
        {"1391234567x", nullptr},
        {"010-12345678", nullptr},  // a landline
    };
    for (const Case& c : cases) {
        auto taken = qv::mobileNumber(c.typed);
        if (c.taken) EXPECT_EQ(taken, std::optional<std::string>(c.taken)) << c.typed;
        else EXPECT_FALSE(taken) << c.typed;
    }
}

}  // namespace
