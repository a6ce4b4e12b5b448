#pragma once
// The engine's calls into game code: a behaviour's life cycle, contact and
// visibility reports, delayed calls, animation events, clicks and event
// callbacks. An exception ends only the call that threw: one error line
// names the object, its type and the call, and the engine goes on with the
// next call.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Object;

namespace detail {
// Writes the error line for the exception being handled. Never throws.
[[gnu::cold, gnu::noinline]] void ReportThrown(const Object* who, std::string_view call,
                                               std::string_view about) noexcept;
}  // namespace detail

// Runs f(); an exception from it is logged as
// "<object path>: <Type>.<call> threw: <what>" and goes no further. Nothing
// is built before a throw, so a call that returns costs what f() costs.
// `call` is the engine's call ("Update", "OnTriggerEnter"), empty for an
// event callback; `who` may be null (a free function subscribed to an event).
template <class F>
void CallGuarded(const Object* who, std::string_view call, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        detail::ReportThrown(who, call, {});
    }
}

// The same, with what the call was for, shown after the call's name:
// "Door.Invoke("Close")", "Door.OnAnimationEvent("Open")".
template <class F>
void CallGuarded(const Object* who, std::string_view call, std::string_view about, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        detail::ReportThrown(who, call, about);
    }
}

// Calls each(i) for i in [0, n) inside one guarded region, so that a pass
// over many behaviours pays nothing per call (a guard around each call
// costs a stack frame each). When each(i) throws, the error line names
// who(i) and the pass goes on with i + 1.
template <class Each, class Who>
void ForEachGuarded(size_t n, std::string_view call, Each&& each, Who&& who) noexcept {
    size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i)
                each(i);
        } catch (...) {
            detail::ReportThrown(who(i), call, {});
            ++i;
        }
    }
}

// The name types are shown by in error lines: the content's type name when
// the type is registered there ("Obstacles.Button"), else "" (the C++ name
// is shown). The app sets it; core knows no registry.
using TypeNamer = std::string_view (*)(const Object&);
void SetTypeNamer(TypeNamer namer);

// "Level01/ButtonA": the scene object's names from its root down (a
// component's object's). Other objects answer their own name.
std::string ObjectPath(const Object& object);
// The type as error lines show it (see SetTypeNamer).
std::string TypeNameOf(const Object& object);

}  // namespace platform
