#pragma once
// The music of a scene: one source plays the clips of its list one after another, in order, and
// starts over after the last. The list comes from the shared properties by the kind of scene; the
// arena brings its own. The source ignores the listener's pause so the music goes on in the pause
// menu; the player's sound switch silences it with everything else through the listener volume.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class KDX_Soundtracks : public eng::Component {
public:
    enum class Type { MainMenu = 0, FreeRoam = 1, Highway = 2, Arena = 3 };

    eng::Ref<eng::AudioSource> source;     // the object's own source, taken at creation
    std::vector<eng::AudioClipRef> clips;  // played in this order, forever
    Type type = Type::MainMenu;
    int no = 0;  // the clip to play next

    // The scene's soundtrack (null when it has none).
    static KDX_Soundtracks* Instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
