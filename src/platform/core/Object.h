#pragma once
// Base of every engine object, and the reference type that notices when its
// object has been destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

class Fields;
class Object;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Process-wide, increasing, never reused within a run.
    int GetInstanceID() const { return instanceId_; }
    // False once the object has been destroyed (its memory may still be alive
    // for the rest of the current phase).
    bool IsAlive() const { return life_->object != nullptr; }

    // Lists the authored fields of the type, for content, saves and checks.
    virtual void Describe(Fields&) {}
    const std::shared_ptr<detail::Life>& life() const { return life_; }

    std::string name;

protected:
    // Called by the engine when the object is destroyed: every Ref reads empty.
    void MarkDestroyed() { life_->object = nullptr; }
    friend class World;

private:
    int instanceId_;
    std::shared_ptr<detail::Life> life_;
};

// A reference to an engine object (or to an interface an engine object
// implements). A destroyed object reads as empty: `!ref`, `ref.get() == nullptr`.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = AsObject(p)->life();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // True when the reference was set at some point, even if the object is gone.
    bool wasSet() const { return life_ != nullptr; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    static const Object* AsObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(p);
        } else {
            return dynamic_cast<const Object*>(p);
        }
    }

    std::shared_ptr<detail::Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace platform
