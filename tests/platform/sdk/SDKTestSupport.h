#pragma once

#include "platform/device/CallJournal.h"
#include "platform/sdk/AlipaySDK.h"
#include "platform/sdk/CloudCallDevice.h"
#include "platform/sdk/WeChatSDK.h"
#include "tests/support/TestSupport.h"

namespace sdktest {

// The application fixture; it also resets the libraries' stand-ins and
// their journal.
class SDKTest : public qvtest::AppTest {};

}  // namespace sdktest
