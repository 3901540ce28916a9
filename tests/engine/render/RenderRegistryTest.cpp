// The renderer's lists of what it draws, headless: they must give what a walk over every object
// and component of both scenes would, in the same order, however the components came and went.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestWorld.h"

namespace {

using testing_support::TestWorld;
using Names = std::vector<std::string>;
using R = eng::RenderRegistry;

class RenderRegistryFixture : public ::testing::Test {
protected:
    RenderRegistryFixture() : world_({.registerContent = false}) {
        engine().AddSceneToBuild("a", [](eng::Scene&) {});
        engine().AddSceneToBuild("b", [](eng::Scene&) {});
        engine().LoadSceneNow(0);
    }
    eng::Engine& engine() { return world_.engine(); }
    eng::GameObject& Make(const std::string& name, eng::GameObject* parent = nullptr) {
        eng::GameObject& go = engine().activeScene().CreateGameObject(name);
        if (parent) go.transform().SetParent(&parent->transform(), false);
        return go;
    }
    // What the frame reads from the lists: each entry's object, when the walk would meet it.
    Names Listed(R::Kind kind, bool evenDisabled = false) {
        Names out;
        for (R::Entry& e : engine().Part<R>().Listed(engine(), kind))
            if (R::Walked(e, evenDisabled)) out.push_back(e.component->gameObject().name());
        return out;
    }
    // The same found the slow way: every object of both scenes, every component of each.
    template <class T>
    Names Walk(bool evenDisabled = false) {
        Names out;
        for (eng::Scene* scene : {&engine().activeScene(), &engine().persistentScene()})
            for (const auto& go : scene->objects()) {
                if (go->destroying() || !go->activeInHierarchy()) continue;
                for (const auto& c : go->components())
                    if (dynamic_cast<T*>(c.get()) && (evenDisabled || c->enabled())) out.push_back(go->name());
            }
        return out;
    }
    TestWorld world_;
};

TEST_F(RenderRegistryFixture, ListsKeepTheWalkOrderAsComponentsComeAndGo) {
    eng::GameObject& early = Make("Early");  // its renderer and lamp come last, yet it is first
    eng::GameObject& rock = Make("Rock");
    rock.AddComponent<eng::MeshRenderer>();
    auto& rockLamp = rock.AddComponent<eng::Light>();
    eng::GameObject& holder = Make("Holder");
    eng::GameObject& wheel = Make("Wheel", &holder);
    wheel.AddComponent<eng::MeshRenderer>();
    eng::GameObject& tree = Make("Tree");
    tree.AddComponent<eng::MeshRenderer>();
    tree.AddComponent<eng::MeshRenderer>();  // two on one object: both, in the object's order
    tree.AddComponent<eng::Light>();
    eng::GameObject& kept = Make("Kept");
    kept.AddComponent<eng::MeshRenderer>();
    kept.AddComponent<eng::Light>();
    eng::DontDestroyOnLoad(kept);
    eng::GameObject& late = Make("Late");
    late.AddComponent<eng::MeshRenderer>();
    auto& rockRenderer = *rock.GetComponent<eng::MeshRenderer>();

    struct Step {
        const char* what;
        std::function<void()> change;
        Names renderers, lights;
    };
    const Step steps[] = {
        {"as built", [] {}, {"Rock", "Wheel", "Tree", "Tree", "Late", "Kept"}, {"Rock", "Tree", "Kept"}},
        {"added to an object made before the others",
         [&] {
             early.AddComponent<eng::MeshRenderer>();
             early.AddComponent<eng::Light>();
         },
         {"Early", "Rock", "Wheel", "Tree", "Tree", "Late", "Kept"},
         {"Early", "Rock", "Tree", "Kept"}},
        {"switched off", [&] { rockRenderer.setEnabled(false); rockLamp.setEnabled(false); },
         {"Early", "Wheel", "Tree", "Tree", "Late", "Kept"},
         {"Early", "Tree", "Kept"}},
        {"and on again: back in its place", [&] { rockRenderer.setEnabled(true); rockLamp.setEnabled(true); },
         {"Early", "Rock", "Wheel", "Tree", "Tree", "Late", "Kept"},
         {"Early", "Rock", "Tree", "Kept"}},
        {"a branch hidden", [&] { holder.SetActive(false); },
         {"Early", "Rock", "Tree", "Tree", "Late", "Kept"},
         {"Early", "Rock", "Tree", "Kept"}},
        {"and shown again", [&] { holder.SetActive(true); },
         {"Early", "Rock", "Wheel", "Tree", "Tree", "Late", "Kept"},
         {"Early", "Rock", "Tree", "Kept"}},
        {"moved under an object of the persistent scene: last in it",
         [&] { wheel.transform().SetParent(&kept.transform(), false); },
         {"Early", "Rock", "Tree", "Tree", "Late", "Kept", "Wheel"},
         {"Early", "Rock", "Tree", "Kept"}},
        {"a persistent object moved into the active scene comes after its objects",
         [&] { wheel.transform().SetParent(&late.transform(), false); },
         {"Early", "Rock", "Tree", "Tree", "Late", "Wheel", "Kept"},
         {"Early", "Rock", "Tree", "Kept"}},
        {"destroyed: gone from the call on", [&] { eng::Destroy(tree); },
         {"Early", "Rock", "Late", "Wheel", "Kept"},
         {"Early", "Rock", "Kept"}},
        {"another scene: the persistent scene's stay", [&] { engine().LoadSceneNow(1); }, {"Kept"}, {"Kept"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Listed(R::kMeshRenderers), step.renderers) << step.what;
        EXPECT_EQ(Listed(R::kLights), step.lights) << step.what;
        EXPECT_EQ(Listed(R::kMeshRenderers), Walk<eng::MeshRenderer>()) << step.what;
        EXPECT_EQ(Listed(R::kLights), Walk<eng::Light>()) << step.what;
    }
    engine().RunFrames(1, TestWorld::kFrame);
    EXPECT_EQ(engine().Part<R>().size(R::kMeshRenderers), 1u) << "the destroyed and unloaded have left";
}

TEST_F(RenderRegistryFixture, HiddenObjectsAreNotListedAndASwitchedOffEmitterStillShowsItsPuffs) {
    eng::GameObject& pool = Make("Pool");
    for (int i = 0; i < 20; ++i) {
        eng::GameObject& car = Make("Car" + std::to_string(i), &pool);
        car.AddComponent<eng::MeshRenderer>();
        car.AddComponent<eng::ParticleSystem>();
    }
    pool.SetActive(false);
    EXPECT_EQ(engine().Part<R>().size(R::kMeshRenderers), 0u);
    EXPECT_EQ(engine().Part<R>().size(R::kEmitters), 0u);

    eng::GameObject& smoke = Make("Smoke");
    auto& ps = smoke.AddComponent<eng::ParticleSystem>();
    ps.Emit(5);
    ps.setEnabled(false);  // its puffs stay where they are and are drawn
    EXPECT_EQ(Listed(R::kEmitters, true), (Names{"Smoke"}));
    EXPECT_EQ(Listed(R::kEmitters, true), Walk<eng::ParticleSystem>(true));
    smoke.SetActive(false);
    EXPECT_EQ(Listed(R::kEmitters, true), Names{});
    smoke.SetActive(true);
    EXPECT_EQ(Listed(R::kEmitters, true), (Names{"Smoke"}));
}

TEST_F(RenderRegistryFixture, AMeshRendererDrawsItsObjectsFirstFilterAsItIsNow) {
    eng::GameObject& go = Make("Post");
    go.AddComponent<eng::MeshRenderer>();
    auto entry = [&]() -> R::Entry& { return engine().Part<R>().Listed(engine(), R::kMeshRenderers)[0]; };
    EXPECT_EQ(R::FilterOf(entry()), nullptr);
    auto& first = go.AddComponent<eng::MeshFilter>();
    auto& second = go.AddComponent<eng::MeshFilter>();
    EXPECT_EQ(R::FilterOf(entry()), &first) << "a filter added after the renderer";
    eng::Destroy(first);
    EXPECT_EQ(R::FilterOf(entry()), &second) << "the first marked for destruction";
    engine().RunFrames(1, TestWorld::kFrame);
    EXPECT_EQ(R::FilterOf(entry()), &second);
}

}  // namespace
