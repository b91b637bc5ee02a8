#pragma once
// The actor id the person's own writes carry, as the Writer takes it.
#include <string>

#include "data/Enums.h"

namespace tarnwick {

inline const std::string humanActorId{Actor::human};

}  // namespace tarnwick
