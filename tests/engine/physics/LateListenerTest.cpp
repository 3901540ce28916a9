// A collision listener added by another listener during the same delivery still gets the points.
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsTest;

namespace {

class Points : public Component {
public:
    int hits = 0;
    std::vector<ContactPoint> contacts;
    void OnCollisionEnter(const Collision& c) override {
        ++hits;
        contacts = c.contacts;
    }
};

// On its own landing, gives every other crate a listener of its own.
class Tagger : public Component {
public:
    std::vector<GameObject*> others;
    void OnCollisionEnter(const Collision&) override {
        for (GameObject* go : others)
            if (!go->GetComponent<Points>()) go->AddComponent<Points>();
    }
};

}  // namespace

TEST_F(PhysicsTest, AListenerAddedDuringTheDeliveryGetsTheContactPoints) {
    Ground();
    // Crates dropped side by side from one height land in the same step; the first made tags the rest.
    Rigidbody& first = Box("First", {0, 2, 0});
    auto& tagger = first.gameObject().AddComponent<Tagger>();
    for (float x : {3.0f, 6.0f, 9.0f}) tagger.others.push_back(&Box("Other", {x, 2, 0}).gameObject());
    Steps(100);
    int heard = 0;
    for (GameObject* go : tagger.others) {
        auto* p = go->GetComponent<Points>();
        if (!p || p->hits == 0) continue;  // landed before it was tagged: never asked
        ++heard;
        EXPECT_FALSE(p->contacts.empty()) << go->name() << " heard its landing without a point";
    }
    ASSERT_GT(heard, 0) << "no crate's landing came after the first one's in the same delivery";
}
