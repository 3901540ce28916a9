#pragma once
// The music object of a scene: a source and the soundtrack player that plays the list for its kind
// of scene. The arena's list lives here, with the scene; the others come from the shared properties.
// Night scenes add their wildlife calls.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/match/KDX_SFXAmbient.h"
#include "game/match/KDX_Soundtracks.h"

namespace eng {
class Scene;
}

namespace content {
KDX_Soundtracks& AddSoundtrack(eng::Scene& scene, KDX_Soundtracks::Type type);
// The arena's pieces, in playing order.
std::vector<eng::AudioClipRef> ArenaSoundtrackClips();
// The night's wolf and owl, on an object of their own.
KDX_SFXAmbient& AddNightAmbience(eng::Scene& scene);
}  // namespace content
