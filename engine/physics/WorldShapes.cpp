/*
 * Turns each collider's fields into a Bullet shape and keeps it current. RefreshShapes checks live
 * colliders against the key stored at their last build and hands the stale ones to RefreshShape,
 * which rebuilds the shape and then either lists it among its body's parts or gives it a collision
 * object of its own. Parts only mark the body dirty; RebuildCompound later joins them, so Sync
 * refreshes shapes before it syncs bodies. Bullet and the compound hold plain pointers to shapes
 * owned by the collider records, so an old shape has to leave its user before it is freed.
 */
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/WorldImpl.h"

// Shape building: the Bullet shape of each collider from its fields, the compound of each body
// from its solid parts, and the standalone objects of static colliders and triggers.
namespace eng {

using namespace physics_detail;

namespace {

glm::vec3 AbsScale(const Transform& t) {
    return glm::abs(t.lossyScale());
}

ShapeKey KeyOf(const Collider& c) {
    ShapeKey k;
    k.kind = c.kind();
    k.trigger = c.isTrigger;
    k.scale = AbsScale(c.transform());
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            k.center = b.center;
            k.size = b.size;
            break;
        }
        case Collider::Kind::Sphere: {
            auto& b = static_cast<const SphereCollider&>(c);
            k.center = b.center;
            k.radius = b.radius;
            break;
        }
        case Collider::Kind::Capsule: {
            auto& b = static_cast<const CapsuleCollider&>(c);
            k.center = b.center;
            k.radius = b.radius;
            k.height = b.height;
            k.direction = b.direction;
            break;
        }
        case Collider::Kind::Terrain: {
            auto& t = static_cast<const TerrainCollider&>(c);
            k.resolutionX = t.resolutionX;
            k.resolutionZ = t.resolutionZ;
            k.extent = t.size;
            // Heights and mesh vertices are keyed by address and count, not content: values
            // rewritten in place leave the key equal, and only the rebuild flag then brings a new
            // shape.
            k.data = t.heights.data();
            k.count = t.heights.size();
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<const MeshCollider&>(c);
            k.data = m.vertices.data();
            k.count = m.vertices.size();
            k.indexCount = m.indices.size();
            break;
        }
    }
    return k;
}

// KeyOf(c) == k, without building the key: every collider is checked every step, and the key's
// fields a kind does not use are zero on both sides once the kinds agree.
bool SameKey(const Collider& c, const ShapeKey& k) {
    if (c.kind() != k.kind || c.isTrigger != k.trigger) return false;
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<const BoxCollider&>(c);
            if (b.center != k.center || b.size != k.size) return false;
            break;
        }
        case Collider::Kind::Sphere: {
            auto& b = static_cast<const SphereCollider&>(c);
            if (b.center != k.center || b.radius != k.radius) return false;
            break;
        }
        // Capsules, terrains and meshes compare the full key, scale included; the scale test at
        // the end serves boxes and spheres.
        default:
            return KeyOf(c) == k;
    }
    return AbsScale(c.transform()) == k.scale;
}

}  // namespace

// Shapes whose fields changed, and colliders that changed sides.
void PhysicsWorld::Impl::RefreshShapes() {
    for (auto& cp : colliders) {
        ColliderRec& c = *cp;
        if (c.dead) continue;
        if (!c.rebuild && c.shape && SameKey(*c.collider, c.key)) continue;
        RefreshShape(c);
    }
}

// A new shape, then a place for it: a part of its body's compound, or an object of its own
// (a static collider in the world, a trigger in the trigger tree). What it touched is forgotten.
void PhysicsWorld::Impl::RefreshShape(ColliderRec& c) {
    // RemoveStandalone reads c.trigger to know where the object lives, so the old value has to
    // stand until the object is gone.
    bool wasTrigger = c.trigger;
    const bool firstShape = !c.shape;  // a new collider: its id is in nobody's lists yet
    if (c.object) {
        RemoveStandalone(c);
        c.object.reset();
    }
    Detach(c);
    RebuildShape(c);
    c.trigger = c.collider->isTrigger;
    // A collider that stays a trigger keeps its place in the list, which is why the code below
    // searches before it adds.
    if (wasTrigger != c.trigger || !c.trigger) std::erase(triggers, &c);
    // A trigger gets its own object even when it sits on a body, so parts holds solid colliders
    // only. The dirty flag lets several changed parts share one compound rebuild.
    if (!c.trigger && c.body) {
        c.inCompound = true;
        c.body->parts.push_back(&c);
        c.body->shapeDirty = true;
    } else {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        // The cast to Owner comes before the pointer turns into void*, because readers cast it
        // back to Owner first and only then to the record.
        c.object->setUserPointer(static_cast<Owner*>(&c));
        c.object->setActivationState(ISLAND_SLEEPING);
        if (c.trigger) {
            c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        btCollisionObject::CF_STATIC_OBJECT);
            // AddTriggerProxy takes its box from the object's transform, so the pose is set first.
            c.object->setWorldTransform(ObjectPose(c.collider->transform()) * c.shapeOffset);
            c.inversePose = c.object->getWorldTransform().inverse();
            AddTriggerProxy(c);
            if (std::find(triggers.begin(), triggers.end(), &c) == triggers.end()) triggers.push_back(&c);
        } else {
            c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            c.object->setFriction(c.collider->friction);
            world->addCollisionObject(c.object.get(), kGroupStatic, kGroupDynamic);
        }
        // Comes after both branches because it updates a broadphase proxy, which each of them has
        // just created.
        PlaceStandalone(c);
    }
    if (!firstShape) Forget(c.id);
}

// A Bullet transform carries no scale, so scale is baked into the shape's sizes here, and the
// collider's centre goes into shapeOffset. The old shape must already be out of use.
void PhysicsWorld::Impl::RebuildShape(ColliderRec& rec) {
    Collider& c = *rec.collider;
    glm::vec3 s = AbsScale(c.transform());
    // The shape goes before the mesh, since a triangle shape points into it.
    rec.shape.reset();
    rec.mesh.reset();
    rec.shapeOffset = btTransform::getIdentity();
    auto offset = [&](const glm::vec3& center) {
        rec.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(center * c.transform().lossyScale()));
    };
    switch (c.kind()) {
        case Collider::Kind::Box: {
            auto& b = static_cast<BoxCollider&>(c);
            // Size (2, 1, 4) at scale (1, 2, 1) gives half extents (1, 1, 2). The floor keeps a
            // flat box from having no thickness.
            glm::vec3 half = glm::max(glm::abs(b.size) * 0.5f * s, glm::vec3(0.001f));
            rec.shape = std::make_unique<btBoxShape>(ToBt(half));
            offset(b.center);
            break;
        }
        case Collider::Kind::Sphere: {
            auto& b = static_cast<SphereCollider&>(c);
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5. VolumeOf follows the same rule.
            rec.shape =
                std::make_unique<btSphereShape>(std::max(0.001f, b.radius * std::max({s.x, s.y, s.z})));
            offset(b.center);
            break;
        }
        case Collider::Kind::Capsule: {
            auto& b = static_cast<CapsuleCollider&>(c);
            int d = std::clamp(b.direction, 0, 2);
            float radial = d == 0 ? std::max(s.y, s.z) : d == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            float r = std::max(0.001f, b.radius * radial);
            // Bullet measures a capsule's height between the centres of its caps: height 2 with
            // radius 0.5 at scale 1 leaves 1. A height below the diameter gives 0, a plain sphere.
            float h = std::max(0.0f, b.height * s[d] - 2 * r);
            if (d == 0)
                rec.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (d == 1)
                rec.shape = std::make_unique<btCapsuleShape>(r, h);
            else
                rec.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            offset(b.center);
            break;
        }
        case Collider::Kind::Terrain: {
            auto& t = static_cast<TerrainCollider&>(c);
            int nx = std::max(2, t.resolutionX), nz = std::max(2, t.resolutionZ);
            // Bullet keeps a pointer to the heights, so the record holds its own copy. Missing
            // samples stay 0 and surplus ones are ignored; two samples a side is the least that
            // makes a cell.
            rec.heights.assign(std::size_t(nx) * nz, 0.0f);
            for (std::size_t i = 0; i < rec.heights.size() && i < t.heights.size(); ++i)
                rec.heights[i] = t.heights[i];
            auto [lo, hi] = std::minmax_element(rec.heights.begin(), rec.heights.end());
            // Flat ground still gets a range of 0.001. The middle of this range is also Bullet's
            // vertical centre: heights 0 to 10 lift the offset by 5 at scale 1.
            float minH = *lo, maxH = std::max(*hi, *lo + 0.001f);
            auto shape = std::make_unique<btHeightfieldTerrainShape>(nx, nz, rec.heights.data(), 1.0f, minH,
                                                                     maxH, 1, PHY_FLOAT, false);
            shape->setLocalScaling(
                btVector3(t.size.x / float(nx - 1) * s.x, s.y, t.size.y / float(nz - 1) * s.z));
            rec.shape = std::move(shape);
            // Bullet centres the grid on its middle; ours starts at the object's origin.
            rec.shapeOffset = btTransform(
                btQuaternion::getIdentity(),
                btVector3(t.size.x * 0.5f * s.x, (minH + maxH) * 0.5f * s.y, t.size.y * 0.5f * s.z));
            break;
        }
        case Collider::Kind::Mesh: {
            auto& m = static_cast<MeshCollider&>(c);
            bool moving = rec.body && !rec.body->rb->isKinematic;
            // Bullet's triangle mesh shape is for objects that forces do not move, so a dynamic
            // body gets the convex hull of the vertices, as does a mesh without one full triangle.
            if (moving || m.indices.size() < 3) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (auto& v : m.vertices) hull->addPoint(ToBt(v * s), false);
                hull->recalcLocalAabb();
                rec.shape = std::move(hull);
            } else {
                rec.mesh = std::make_unique<btTriangleMesh>();
                // Leftover indices are dropped, so 7 indices give 2 triangles; an index past the
                // vertices becomes the mesh's origin.
                for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                    auto at = [&](std::size_t k) {
                        std::uint32_t idx = m.indices[k];
                        return idx < m.vertices.size() ? ToBt(m.vertices[idx] * s) : btVector3(0, 0, 0);
                    };
                    rec.mesh->addTriangle(at(i), at(i + 1), at(i + 2));
                }
                rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.mesh.get(), true);
            }
            break;
        }
    }
    rec.key = KeyOf(c);
    rec.rebuild = false;
}

void PhysicsWorld::Impl::RebuildCompound(BodyRec& rec) {
    rec.shapeDirty = false;
    while (rec.compound->getNumChildShapes() > 0)
        rec.compound->removeChildShapeByIndex(rec.compound->getNumChildShapes() - 1);
    for (auto* p : rec.parts) p->childIndex = -1;
    // Centre of mass: set by the game, or the volume-weighted middle of the solid parts.
    Transform& bt = rec.rb->transform();
    glm::quat invRot = glm::inverse(bt.rotation());
    glm::vec3 pivot = bt.position();
    struct Part {
        ColliderRec* rec;
        btTransform local;
    };
    std::vector<Part> parts;
    glm::vec3 weighted(0.0f);
    float volume = 0;
    for (auto* p : rec.parts) {
        if (!p->shape) continue;
        Transform& ct = p->collider->transform();
        // The part's pose relative to the body, by rotation and position alone; scale is already
        // in the shapes.
        btTransform rel(ToBt(invRot * ct.rotation()), ToBt(invRot * (ct.position() - pivot)));
        btTransform local = rel * p->shapeOffset;
        btVector3 mn, mx;
        p->shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        // The bounding box stands in for the volume. Volumes 1 at x = 0 and 3 at x = 4 put the
        // centre at x = 3; the floor keeps the sum above zero.
        float vol = std::max(1e-6f, float(ext.x() * ext.y() * ext.z()));
        weighted += ToGlm(local.getOrigin()) * vol;
        volume += vol;
        parts.push_back({p, local});
    }
    rec.com = rec.rb->comSet_ ? rec.rb->com_ : (volume > 0 ? weighted / volume : glm::vec3(0.0f));
    // Bullet takes a body's origin as its centre of mass, so the parts shift back by it; WriteBack
    // takes the same offset out again.
    btTransform shift(btQuaternion::getIdentity(), ToBt(-rec.com));
    for (auto& part : parts) {
        part.rec->childIndex = rec.compound->getNumChildShapes();
        rec.compound->addChildShape(shift * part.local, part.rec->shape.get());
    }
    // Parts without a shape drop out here, and the rest line up with their child indices.
    rec.parts.clear();
    for (auto& part : parts) rec.parts.push_back(part.rec);
    rec.compound->recalculateLocalAabb();
    // Differs from any valid mass, so ApplySettings works out the inertia again from the new
    // compound.
    rec.mass = -1;  // mass properties follow the new shape
    bool was = rec.inWorld;
    if (was) RemoveFromWorld(rec);
    // A body of one part centred on its centre of mass collides by that part alone: Bullet's
    // compound costs a good share of a step for nothing then.
    btCollisionShape* shape = rec.compound.get();
    if (rec.parts.size() == 1) {
        const btTransform& child = rec.compound->getChildTransform(0);
        if (child.getOrigin().length2() < 1e-12 &&
            child.getRotation().angle(btQuaternion::getIdentity()) < 1e-6)
            shape = rec.parts.front()->shape.get();
    }
    rec.body->setCollisionShape(shape);
    rec.body->setWorldTransform(BodyPose(rec));
    rec.body->setInterpolationWorldTransform(rec.body->getWorldTransform());
    // Keeps SyncBody from taking this placement for a move by the game.
    rec.version = rec.rb->transform().version();
    // Settings come before the body is added, because AddToWorld picks the collision groups by the
    // kinematic flag set here.
    ApplySettings(rec);
    AddToWorld(rec);
}

// ---------------------------------------------------------------- standalone objects

void PhysicsWorld::Impl::PlaceStandalone(ColliderRec& rec) {
    const Transform& t = rec.collider->transform();
    rec.object->setWorldTransform(ObjectPose(t) * rec.shapeOffset);
    rec.inversePose = rec.object->getWorldTransform().inverse();
    if (rec.trigger) {
        btVector3 mn, mx;
        rec.shape->getAabb(rec.object->getWorldTransform(), mn, mx);
        // Triggers are not in the world, so their boxes are updated in their own tree.
        triggerTree->setAabb(rec.object->getBroadphaseHandle(), mn, mx, dispatcher.get());
    } else {
        world->updateSingleAabb(rec.object.get());
    }
    rec.version = t.version();
}

void PhysicsWorld::Impl::AddTriggerProxy(ColliderRec& rec) {
    btVector3 mn, mx;
    rec.shape->getAabb(rec.object->getWorldTransform(), mn, mx);
    // The mask of 0 lets the proxy pair with nothing by itself; GatherTriggerCandidates finds the
    // overlaps by walking the trees.
    rec.object->setBroadphaseHandle(triggerTree->createProxy(
        mn, mx, rec.shape->getShapeType(), rec.object.get(), kGroupTrigger, 0, dispatcher.get()));
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderRec& rec) {
    if (rec.trigger) {
        if (auto* proxy = rec.object->getBroadphaseHandle())
            triggerTree->destroyProxy(proxy, dispatcher.get());
        // The proxy no longer exists, so the object must not keep its address.
        rec.object->setBroadphaseHandle(nullptr);
    } else {
        world->removeCollisionObject(rec.object.get());
    }
}

}  // namespace eng
