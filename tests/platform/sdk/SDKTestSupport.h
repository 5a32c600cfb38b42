#pragma once

#include "platform/device/CallJournal.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/sdk/WeChatSDK.h"
#include "tests/support/TestSupport.h"

namespace sdktest {

class SDKTest : public qvtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        pf::WeChatSDK::reset();
        pf::AlipaySDK::defaultService().reset();
        pf::CloudCallDevice::sharedInstance().reset();
        pf::CallJournal::shared().clear();
    }
};

}  // namespace sdktest
