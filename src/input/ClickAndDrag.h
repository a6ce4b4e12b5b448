#pragma once
// Turns the primary pointer into a press, a drag and a release. A plain
// object authored inside ControllerInputs, which enables and steps it.

#include <functional>

#include "input/DragingData.h"
#include "platform/core/Event.h"
#include "platform/ui/GraphicRaycaster.h"

namespace platform {
class Fields;
}

namespace input {

// The public face of a private callback list: add and remove only, so
// nobody outside the tracker can raise or clear its events.
template <class... Args>
class EventAccess {
public:
    explicit EventAccess(platform::Event<Args...>& list) : list_(list) {}
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) const {
        list_.Add(target, method);
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) const {
        list_.Remove(target, method);
    }
    void Add(void (*fn)(Args...)) const { list_.Add(fn); }
    void Remove(void (*fn)(Args...)) const { list_.Remove(fn); }
    void Add(const void* owner, std::function<void(Args...)> fn) const {
        list_.Add(owner, std::move(fn));
    }
    void RemoveAll(const void* owner) const { list_.RemoveAll(owner); }
    size_t count() const { return list_.count(); }

private:
    platform::Event<Args...>& list_;
};

class ClickAndDrag {
    static inline platform::Event<DragingData> _onBeginDrag;
    static inline platform::Event<DragingData> _onClicked;
    static inline platform::Event<DragingData> _onEndDrag;
    static inline platform::Event<DragingData> _onDragging;

public:
    static inline const EventAccess<DragingData> onBeginDrag{_onBeginDrag};
    static inline const EventAccess<DragingData> onClicked{_onClicked};
    static inline const EventAccess<DragingData> onEndDrag{_onEndDrag};
    static inline const EventAccess<DragingData> onDragging{_onDragging};

    // From the step that reported a click until the start of the next step.
    static bool isClicked() { return s_isClicked; }
    // The current press has been reported as a begun drag.
    static bool isDragging() { return s_isDragging; }
    // The primary pointer is down: set on an accepted press, cleared when
    // the tracker sees its release.
    static inline bool isClickedDown = false;

    // Back to idle with a clean record; the tracker does nothing before
    // this. The ray caster tells presses and releases over the UI.
    void Enable(const platform::Ref<platform::ui::GraphicRaycaster>& graphicRaycaster = {});
    // Once per frame, from ControllerInputs.
    void Update();
    // Keeps isClickedDown: a held press stays known.
    void Disable();

    const DragingData& dragingData() const { return _dragingData; }
    bool isInited() const { return _isInited; }

    void Describe(platform::Fields& f);

    static void Reset();

    bool _justOnLevelPlaying = true;
    // Set: a press over a UI element still counts.
    bool _ignoreUI = true;
    // Dead zone of a move, screen pixels.
    float _smoothDrag = 0;

private:
    void Press();
    void Move();
    void Release();

    platform::Ref<platform::ui::GraphicRaycaster> _graphicRaycaster;
    DragingData _dragingData;
    bool _isInited = false;

    static inline bool s_isClicked = false;
    static inline bool s_isDragging = false;
};

}  // namespace input
