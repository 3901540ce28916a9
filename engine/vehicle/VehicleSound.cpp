/*
 * Gives each sound its own child object, so the source follows the owner and can be destroyed
 * without touching it.
 */
#include "engine/vehicle/VehicleSound.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

namespace eng {

AudioSource& VehicleSound::NewAudioSource(GameObject& owner, const std::string& name, float minDistance,
                                          float maxDistance, float volume, const AudioClipRef& clip,
                                          bool loop, bool playNow, bool destroyAfterFinished) {
    GameObject& go = owner.scene().CreateGameObject(name);
    go.transform().SetParent(&owner.transform(), false);
    auto& src = go.AddComponent<AudioSource>();
    src.minDistance = minDistance;
    src.maxDistance = maxDistance;
    src.volume = volume;
    src.clip = clip;
    src.loop = loop;
    src.spatialBlend = 1;
    if (playNow) src.Play();
    // A looping source has no end and a missing clip has no length, so in both cases the removal
    // request is ignored and the child stays.
    if (destroyAfterFinished && clip && !loop) Destroy(go, clip->length);
    return src;
}

// The returned source goes with its temporary object, so don't keep the pointer beyond the clip's
// length.
AudioSource* VehicleSound::PlayOneShot(GameObject& owner, const AudioClipRef& clip, float volume) {
    if (!clip) return nullptr;
    return &NewAudioSource(owner, clip->name, 1, 500, volume, clip, false, true, true);
}

}  // namespace eng
