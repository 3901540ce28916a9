#pragma once
namespace eng {
class Engine;
}

namespace content {
void RegisterVehiclePrefabs(eng::Engine& engine);
}
