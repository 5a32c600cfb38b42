// A screen may read the head of the answer it was handed.
#include "core/AllMethodDelegate.h"

bool answered(pf::HTTPRequestOperation& operation) { return qv::answerHead(operation) != nullptr; }
