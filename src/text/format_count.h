// Counts as the messages show them.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace ranvelt {

// "#,###": digits grouped by three with ","; zero gives the empty text.
Text FormatCount(std::int64_t n);

}  // namespace ranvelt
