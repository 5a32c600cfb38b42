// The care-plan screens made by name: the task list, the form page, the
// visit records and their treatment items, and the follow-up conversation.
#pragma once

namespace qv {

void registerCarePlanClasses();

}  // namespace qv
