#pragma once
// Inside the physics library only: the Bullet side of the world and the records that tie each
// component to its Bullet object. Never included outside engine/physics/*.cpp.
//
// A step, phase by phase, and the file that holds each:
//   Step, Dispatch, records     PhysicsWorld.cpp
//   scene sync, write-back      WorldSync.cpp (before and after Bullet's step)
//   shape building              WorldShapes.cpp
//   joints                      WorldJoints.cpp
//   wheel step                  WorldWheels.cpp (before Bullet's step)
//   trigger overlaps            WorldTriggers.cpp (after it)
//   contact events              WorldContacts.cpp (after it)
//   queries                     WorldQueries.cpp (between steps, and for the wheels)
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/physics/WheelCollider.h"

namespace eng::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {float(q.w()), float(q.x()), float(q.y()), float(q.z())};
}

// Broadphase groups. Triggers collect their own overlaps after the step, so Bullet never pairs them.
enum : int { kGroupDynamic = 1, kGroupStatic = 2, kGroupKinematic = 4, kGroupTrigger = 16 };

// What a Bullet object's user pointer points at: a body record or a collider record.
struct Owner {
    enum class Type { Body, Collider } type;
    explicit Owner(Type t) : type(t) {}
};

inline const Owner* OwnerOf(const btCollisionObject* obj) {
    return static_cast<const Owner*>(obj->getUserPointer());
}

struct BodyRec;

// What a shape was built from; when the collider's fields no longer give the same key, the
// shape is rebuilt. Fields a kind does not use stay at zero.
struct ShapeKey {
    Collider::Kind kind = Collider::Kind::Box;
    bool trigger = false;
    glm::vec3 scale{0.0f};   // the object's lossy scale, each axis made positive
    glm::vec3 center{0.0f};  // box, sphere and capsule, in the object's frame (m)
    glm::vec3 size{0.0f};    // box edges (m)
    float radius = 0;        // sphere and capsule (m)
    float height = 0;        // capsule, end to end (m)
    int direction = 0;       // capsule's long axis
    int resolutionX = 0;     // terrain samples along x
    int resolutionZ = 0;     // terrain samples along z
    glm::vec2 extent{0.0f};  // terrain x and z extent (m)
    // A terrain's heights or a mesh's vertices: another buffer or another length is another
    // shape. Samples edited in place, in a buffer that keeps its length, go unseen.
    const void* data = nullptr;
    std::size_t count = 0;       // terrain heights, mesh vertices
    std::size_t indexCount = 0;  // mesh indices
    bool operator==(const ShapeKey&) const = default;
};

// An oriented box or a sphere in the world, for the trigger overlaps (a capsule counts as its
// box).
struct Volume {
    bool sphere = false;
    glm::vec3 c{0.0f};
    glm::vec3 ax[3];
    glm::vec3 h{0.0f};
    float r = 0;
};

struct ColliderRec : Owner {
    ColliderRec() : Owner(Type::Collider) {}
    Collider* collider = nullptr;
    std::uint32_t id = 0;
    bool dead = false;
    BodyRec* body = nullptr;  // the body it moves with (for triggers too)
    bool inCompound = false;  // a solid part of its body's compound
    int childIndex = -1;
    ShapeKey key;
    // Rebuild the shape and place it again before the next step, whatever the key says: set
    // when the collider changes body.
    bool rebuild = true;
    bool trigger = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    std::vector<float> heights;                            // a terrain's samples, owned for Bullet
    btTransform shapeOffset = btTransform::getIdentity();  // shape origin in the object's frame
    std::unique_ptr<btCollisionObject> object;             // standalone: a static collider or a trigger
    btTransform inversePose = btTransform::getIdentity();  // of a standalone object, for ray tests
    std::uint64_t version = ~0ull;
    std::vector<std::uint32_t> inside;           // a trigger's current overlaps, sorted ids
    std::vector<btBroadphaseProxy*> candidates;  // a trigger's broadphase overlaps this step
    // Its volume in the trigger pass `volumePass` (false: not a shape the volume test knows).
    Volume volume;
    std::uint64_t volumePass = 0;
    bool volumeOk = false;
};

struct WheelRec {
    WheelCollider* wheel = nullptr;
    BodyRec* body = nullptr;
    bool dead = false;
    glm::vec3 origin{0.0f};  // this step's ray start (world)
    glm::vec3 up{0.0f};      // and its body's up axis
    bool grounded = false;
    WheelHit hit;
    float compression = 0;
    float distance = 0;  // ray length to the ground (m)
    float omega = 0;     // rad/s
    float spin = 0;      // rad
};

struct JointRec {
    Joint* joint = nullptr;
    bool dead = false;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    Rigidbody* bTarget = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool limitsOn = false;
    JointLimits limits;
    bool hinge = false;
};

struct BodyRec : Owner {
    BodyRec() : Owner(Type::Body) {}
    Rigidbody* rb = nullptr;
    std::uint32_t id = 0;
    bool dead = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> parts;  // compound children by index
    int wheelCount = 0;
    // This step's turn and up axis, the box around its wheels' rays, and the tree leaves that
    // meet it.
    glm::quat wheelRot{1, 0, 0, 0};
    glm::vec3 wheelUp{0, 1, 0};
    glm::vec3 wheelLo{0.0f}, wheelHi{0.0f};
    std::uint64_t wheelStep = 0;  // the step the box is from
    bool wheelLeavesFound = false;
    std::vector<const btDbvtNode*> wheelLeaves;
    bool shapeDirty = true;
    bool inWorld = false;
    std::uint64_t version = ~0ull;
    glm::vec3 com{0.0f};
    // Settings as last applied to Bullet.
    float mass = -1, drag = -1, angularDrag = -1, maxAngular = 0;
    bool kinematic = false, gravity = true;
    std::uint32_t constraints = 0;
    glm::vec3 preVelocity{0.0f};
};

struct TriggerEvent {
    enum Kind { Enter, Stay, Exit } kind;
    ColliderRec* trigger;
    ColliderRec* other;
};

// Two colliders touching after a step; the key is the pair, lower id first.
struct Touch {
    std::uint64_t key;
    std::uint32_t a, b;
};

struct CollisionEvent {
    bool enter;
    ColliderRec* a;
    ColliderRec* b;
    glm::vec3 relative;                  // velocity of a against b
    std::vector<ContactPoint> contacts;  // as seen from a
};

}  // namespace eng::physics_detail

namespace eng {

struct PhysicsWorld::Impl {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    // Triggers live in a tree of their own that is only queried, never paired: Bullet does no
    // work for them, and each trigger asks the main tree what it overlaps.
    std::unique_ptr<btDbvtBroadphase> triggerTree;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btVector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<physics_detail::BodyRec>> bodies;
    std::vector<std::unique_ptr<physics_detail::ColliderRec>> colliders;
    std::vector<std::unique_ptr<physics_detail::WheelRec>> wheels;
    std::vector<std::unique_ptr<physics_detail::JointRec>> joints;
    std::vector<physics_detail::ColliderRec*> triggers;
    // This step's static colliders (standalone and solid) with their layers, as the scene sync
    // found them: the trigger pass pairs the look-ahead volumes only with those a trigger sees.
    struct StaticLeaf {
        physics_detail::ColliderRec* rec;
        int layer;
    };
    std::vector<StaticLeaf> statics;
    std::unordered_map<std::uint32_t, physics_detail::ColliderRec*> byId;
    std::uint32_t nextId = 1;
    bool structureDirty = true;  // components came or went: colliders and wheels look for their body
    int dispatching = 0;         // records are kept while contacts are delivered
    bool garbage = false;        // dead records wait to be erased

    // Collisions touching after the last step, sorted by key.
    std::vector<physics_detail::Touch> touching;

    // What the last step found to deliver, and scratch, reused from step to step.
    std::vector<physics_detail::TriggerEvent> enters, stays, exits;
    std::vector<physics_detail::CollisionEvent> collisionEvents;
    std::vector<physics_detail::ColliderRec*> overlapScratch;
    std::vector<physics_detail::Touch> touchScratch;
    mutable std::vector<const btDbvtNode*> rayStack;  // a ray query's walk of the trees

    Impl();
    ~Impl();

    // Records (PhysicsWorld.cpp).
    physics_detail::BodyRec* AddBody(Rigidbody& rb);
    void RemoveBody(physics_detail::BodyRec* rec);
    physics_detail::ColliderRec* AddCollider(Collider& c);
    void RemoveCollider(physics_detail::ColliderRec* rec);
    physics_detail::WheelRec* AddWheel(WheelCollider& w);
    void RemoveWheel(physics_detail::WheelRec* rec);
    physics_detail::JointRec* AddJoint(Joint& j);
    void RemoveJoint(physics_detail::JointRec* rec);
    void Forget(std::uint32_t id);
    void Detach(physics_detail::ColliderRec& c);
    void CollectGarbage();
    physics_detail::BodyRec* FindBodyFor(const Component& c) const;
    btTransform ObjectPose(const Transform& t) const;
    btTransform BodyPose(const physics_detail::BodyRec& rec) const;
    // After the step: what it left touching and overlapping, then the calls.
    void Dispatch();

    // Scene sync before the step, write-back after it (WorldSync.cpp).
    void Sync(double dt);
    void RelinkToBodies();
    void SyncBody(physics_detail::BodyRec& b, double dt);
    void PlaceMovedColliders();
    void ApplySettings(physics_detail::BodyRec& rec);
    void AddToWorld(physics_detail::BodyRec& rec);
    void RemoveFromWorld(physics_detail::BodyRec& rec);
    void KeepVelocities();
    void WriteBack();

    // Shape building (WorldShapes.cpp).
    void RefreshShapes();
    void RefreshShape(physics_detail::ColliderRec& c);
    void RebuildShape(physics_detail::ColliderRec& rec);
    void RebuildCompound(physics_detail::BodyRec& rec);
    void PlaceStandalone(physics_detail::ColliderRec& rec);
    void AddTriggerProxy(physics_detail::ColliderRec& rec);
    void RemoveStandalone(physics_detail::ColliderRec& rec);

    // Joints (WorldJoints.cpp).
    void SyncJoint(physics_detail::JointRec& rec);
    void MakeConstraint(physics_detail::JointRec& rec, physics_detail::BodyRec* a, physics_detail::BodyRec* b,
                        Rigidbody* target);
    void KeepHingeLimits(physics_detail::JointRec& rec);
    void DropConstraint(physics_detail::JointRec& rec);
    void BreakJoints();

    // Wheel step (WorldWheels.cpp).
    void StepWheels(double dt);
    void StepWheel(physics_detail::WheelRec& w, float h);
    std::uint64_t wheelSteps = 0;  // counts StepWheels calls

    // Trigger overlaps (WorldTriggers.cpp).
    void FindTriggerEvents(Engine* engine);
    bool VolumeThisPass(physics_detail::ColliderRec& c);
    std::uint64_t triggerPass = 0;  // counts FindTriggerEvents calls
    void GatherTriggerCandidates(std::uint32_t seenLayers);
    void FindOverlaps(physics_detail::ColliderRec& t, Engine* engine,
                      std::vector<physics_detail::ColliderRec*>& now);
    void CompareOverlaps(physics_detail::ColliderRec& t,
                         const std::vector<physics_detail::ColliderRec*>& now);
    void DeliverTriggerEvents();

    // Contact events (WorldContacts.cpp).
    void FindCollisionEvents();
    void NoteManifold(btPersistentManifold& pm);
    void NoteSeparations();
    void DeliverCollisionEvents();
    physics_detail::ColliderRec* PartOf(const btCollisionObject* obj, int childIndex) const;

    // Queries (WorldQueries.cpp).
    // With `leaves`, the ray is tested against those leaves of the main tree only (gathered by
    // GatherRayLeaves for a box that holds the whole ray) instead of walking the trees.
    bool Ray(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
             std::uint32_t layerMask, bool hitTriggers, const physics_detail::BodyRec* ignore,
             const std::vector<const btDbvtNode*>* leaves = nullptr) const;
    // `skip`: a body whose own leaf is left out (the rays that use the leaves ignore it).
    void GatherRayLeaves(const glm::vec3& lo, const glm::vec3& hi, const physics_detail::BodyRec* skip,
                         std::vector<const btDbvtNode*>& out) const;
};

}  // namespace eng
