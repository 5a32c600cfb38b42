// The screens that follow a consultation after its order: the records, the
// older record lists, the two reply threads and the rating.
#pragma once

namespace qv {

void registerConsultRecordClasses();

}  // namespace qv
