/*
 * Holds only the out-of-line destructor of the abstract appearance interface.
 */
#include "model/platform/SystemAppearance.h"

namespace tarnwick {

SystemAppearance::~SystemAppearance() = default;

}  // namespace tarnwick
