// The rows of the signed-in user's consultation orders (`order/orderList`)
// and appointment requests (`app/myApp`) as every screen that lists them
// reads them (core/ListAnswer.h): the orders tab and the consultation
// records.
#pragma once

#include "core/ListAnswer.h"

namespace qv {

extern const RowShape kAdviceRowShape;
extern const RowShape kAppointRowShape;

}  // namespace qv
