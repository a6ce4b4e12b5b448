/*
 * Opens a door in two stages. TryOpen accepts a matching key and starts the lock; the lock's
 * OnUnlocked event then calls Unlocked, which runs the slide as a routine over several frames. The
 * door listens to its lock while it is enabled.
 */
#include "obstacles/Door.h"

#include <algorithm>

#include "obstacles/Lock.h"
#include "platform/core/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

namespace Obstacles {

void Door::OnEnable() {
    if (Lock* lock = _lock.get()) lock->OnUnlocked.Add(this, &Door::Unlocked);
}

void Door::OnDisable() {
    if (Lock* lock = _lock.get()) lock->OnUnlocked.Remove(this, &Door::Unlocked);
}

bool Door::TryOpen(KeyType keyType) {
    if (_opened || keyType != _keyType) return false;
    // Set before the lock is started, so a second key of the same colour is refused, and not used
    // up, while the lock is still working.
    _opened = true;
    if (Lock* lock = _lock.get())
        lock->Unlock();
    else
        Unlocked();  // a door without a lock (validate reports it) still opens
    return true;
}

void Door::Unlocked() {
    StartRoutine(Opening());
}

platform::Routine Door::Opening() {
    float t = 0;
    // Read as the slide starts, so the offset is taken from where the door stands at that moment,
    // in world space.
    const platform::Vector3 start = transform().position();
    const platform::Vector3 target = start + _openOffset;
    while (t < 1) {
        t += platform::Time::deltaTime / _openTime;
        // With _openTime 1 and frames of 0.3 s, t runs 0.3, 0.6, 0.9, 1.2; the clamp turns the
        // last into 1, so the door ends exactly on its target.
        transform().SetPosition(glm::mix(start, target, std::clamp(t, 0.0f, 1.0f)));
        co_await platform::NextFrame{};
    }
}

void Door::Validate(platform::ValidationReport& report) {
    if (!_lock) report.Problem("_lock", "a door needs its lock");
    if (!(_openTime > 0)) report.Problem("_openTime", "must be greater than 0");
    if (_openOffset == platform::Vector3(0))
        report.Problem("_openOffset", "the door would open by nothing");
}

void Door::Describe(platform::Fields& f) {
    f("_lock", _lock)("_keyType", _keyType)("_openOffset", _openOffset)("_openTime", _openTime);
}

GLOOP_REGISTER(Door, "Obstacles.Door");

}  // namespace Obstacles
