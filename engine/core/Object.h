#pragma once
// Base of everything that lives in a scene, and the weak handle `Ref<T>` that the game keeps
// across frames. A handle reads empty once its target is gone ("destroyed counts as absent").
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

namespace detail {
struct LifeBlock {
    bool alive = true;
};
}  // namespace detail

// Thrown when an empty handle is followed; the engine's callback boundary logs it and play goes on.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
protected:
    std::string name_;

private:
    std::shared_ptr<detail::LifeBlock> life_;
    std::uint64_t id_;

public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::uint64_t instanceId() const { return id_; }

    const std::shared_ptr<detail::LifeBlock>& lifeBlock() const { return life_; }
    // Marks the object gone for every handle; the engine calls it just before it frees the object.
    void MarkDead() { life_->alive = false; }
};

template <class T>
class Ref {
private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::LifeBlock> life_;

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->lifeBlock() : nullptr) {}
    Ref(T& target) : ptr_(&target), life_(target.lifeBlock()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : ptr_(other.get()), life_(ptr_ ? other.lifeBlock() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    const std::shared_ptr<detail::LifeBlock>& lifeBlock() const { return life_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T& deref() const {
        T* p = get();
        if (!p) throw NullReferenceError("a reference to an absent object was followed");
        return *p;
    }
};

// Follows a plain pointer that a caller is sure of; throws the engine's null error otherwise.
template <class T>
T& Deref(T* p) {
    if (!p) throw NullReferenceError("a reference to an absent object was followed");
    return *p;
}

}  // namespace eng
