#include "content/scenes/CareerLevels.h"
#include "content/scenes/CareerPropKinds.h"

namespace content {

void RegisterHaulProps() {}

}  // namespace content
