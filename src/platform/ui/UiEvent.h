#pragma once
// A widget event: listeners added in code, plus calls authored in content
// ("onClick": [{"target": {"ref": "panel", "component": "core.ui.PanelWin"},
// "method": "NextLevel"}]). Authored calls reach methods registered by name:
//
//   GLOOP_UI_ACTION(core::ui::PanelWin, NextLevel);
//
// A method taking the event's argument (a toggle's bool, a slider's float,
// an input field's text) may be registered as well and is preferred.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Fields.h"

namespace platform {
class ValidationReport;
}

namespace platform::ui {

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    void Describe(Fields& f) { f("target", target)("method", method); }
};

template <class... Args>
class UiActions {
public:
    template <class T>
    static bool Add(const std::string& method, void (T::*fn)(Args...)) {
        Table()[method].push_back(
            {[](Object& o) { return dynamic_cast<T*>(&o) != nullptr; },
             [fn](Object& o, Args... args) { (dynamic_cast<T*>(&o)->*fn)(args...); }});
        return true;
    }
    static bool Has(Object& target, const std::string& method) { return Find(target, method); }
    // Runs the method on the target; false when none is registered for it.
    static bool Run(Object& target, const std::string& method, Args... args) {
        const Entry* e = Find(target, method);
        if (!e) return false;
        e->call(target, args...);
        return true;
    }

private:
    struct Entry {
        std::function<bool(Object&)> accepts;
        std::function<void(Object&, Args...)> call;
    };
    static const Entry* Find(Object& target, const std::string& method) {
        auto it = Table().find(method);
        if (it == Table().end()) return nullptr;
        for (const Entry& e : it->second)
            if (e.accepts(target)) return &e;
        return nullptr;
    }
    static std::map<std::string, std::vector<Entry>>& Table() {
        static std::map<std::string, std::vector<Entry>> table;
        return table;
    }
};

void ReportCallProblem(ValidationReport& report, const std::string& field,
                       const std::string& message);

template <class... Args>
class UiEvent {
public:
    std::vector<PersistentCall> persistentCalls;

    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        listeners_.Add(target, method);
    }
    template <class T>
    void RemoveListener(T* target, void (T::*method)(Args...)) {
        listeners_.Remove(target, method);
    }
    template <class T>
    void AddListener(const T* owner, std::function<void(Args...)> fn) {
        listeners_.Add(owner, std::move(fn));
    }
    void RemoveAllListeners() { listeners_.Clear(); }

    // Authored calls first, then the listeners, in the order they were added.
    // A call that throws is logged under its target and method; the others
    // still run.
    void Invoke(Args... args) const {
        for (const PersistentCall& c : persistentCalls) {
            Object* o = c.target.get();
            if (!o) continue;
            CallGuarded(o, c.method, [&] {
                if (!UiActions<Args...>::Run(*o, c.method, args...)) UiActions<>::Run(*o, c.method);
            });
        }
        listeners_.Invoke(args...);
    }

    // Reports authored calls whose target is missing or has no such method.
    void Validate(ValidationReport& report, const std::string& field) const {
        for (size_t i = 0; i < persistentCalls.size(); ++i) {
            const PersistentCall& c = persistentCalls[i];
            const std::string at = field + "[" + std::to_string(i) + "]";
            if (!c.target) {
                ReportCallProblem(report, at, "the call has no target");
            } else if (!UiActions<Args...>::Has(*c.target, c.method) &&
                       !UiActions<>::Has(*c.target, c.method)) {
                ReportCallProblem(report, at, "no method \"" + c.method + "\" on the target");
            }
        }
    }

private:
    Event<Args...> listeners_;
};

}  // namespace platform::ui

namespace platform {
template <class... Args>
struct FieldCodec<ui::UiEvent<Args...>> {
    static bool Read(const Json& j, ui::UiEvent<Args...>& e, Fields& f) {
        return FieldCodec<std::vector<ui::PersistentCall>>::Read(j, e.persistentCalls, f);
    }
    static Json Write(const ui::UiEvent<Args...>& e) {
        return FieldCodec<std::vector<ui::PersistentCall>>::Write(e.persistentCalls);
    }
    static void Kind(FieldInfo& i) { FieldCodec<std::vector<ui::PersistentCall>>::Kind(i); }
};
}  // namespace platform

#define GLOOP_UI_ACTION(Type, Method)                       \
    static const bool GLOOP_CONCAT(s_uiAction_, __LINE__) = \
        ::platform::ui::UiActions<>::Add<Type>(#Method, &Type::Method)
#define GLOOP_UI_ACTION_ARG(Type, Method, ArgType)          \
    static const bool GLOOP_CONCAT(s_uiAction_, __LINE__) = \
        ::platform::ui::UiActions<ArgType>::Add<Type>(#Method, &Type::Method)
