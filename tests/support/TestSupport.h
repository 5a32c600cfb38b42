// Shared fixture: every test gets a fresh temporary home folder (with empty
// user defaults), the virtual clock, an empty main run loop and a
// notification centre without observers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qvtest {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string home_;
};

// Pumps the main run loop until pred holds (bounded in real time).
bool waitFor(const std::function<bool()>& pred, double seconds = 10.0);

// The permission bits of a file or folder (not followed if it is a link);
// 0 when there is none.
unsigned fileMode(const std::string& path);

}  // namespace qvtest
