#pragma once
// Callback lists. Subscribing appends; unsubscribing removes the most recently
// added equal callback; Invoke calls every subscriber in subscription order,
// over a copy of the list taken when it starts. A callback that throws is
// logged (naming its object when it has one) and the rest still run.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/CallGuard.h"
#include "platform/core/Object.h"

namespace platform {

template <class... Args>
class Event {
public:
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        entries_.push_back({[target, method](Args... a) { (target->*method)(a...); }, target,
                            Key(method), false, AsObject(target)});
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveLast(target, Key(method));
    }
    void Add(void (*fn)(Args...)) { entries_.push_back({fn, nullptr, Key(fn), false, nullptr}); }
    void Remove(void (*fn)(Args...)) { RemoveLast(nullptr, Key(fn)); }

    // A callable with an owner token: removed by RemoveAll(owner). An owner
    // that is an engine object is named when the callable throws.
    template <class T>
    void Add(const T* owner, std::function<void(Args...)> fn) {
        entries_.push_back({std::move(fn), owner, {}, true, AsObject(owner)});
    }
    void RemoveAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.target == owner; });
    }

    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> copy = entries_;
        for (const Entry& e : copy)
            CallGuarded(e.object, {}, [&] { e.fn(args...); });
    }

    size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    using KeyBytes = std::array<unsigned char, 32>;
    struct Entry {
        std::function<void(Args...)> fn;
        const void* target;
        KeyBytes key;
        bool anonymous = false;
        const Object* object = nullptr;  // the target or owner, when it is one
    };

    template <class T>
    static const Object* AsObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return p;
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<const Object*>(p);
        } else {
            return nullptr;
        }
    }

    template <class M>
    static KeyBytes Key(M m) {
        static_assert(sizeof(M) <= sizeof(KeyBytes));
        KeyBytes k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }

    void RemoveLast(const void* target, const KeyBytes& key) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (!it->anonymous && it->target == target && it->key == key) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Entry> entries_;
};

}  // namespace platform
