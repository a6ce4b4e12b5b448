/*
 * Runs a one-way move in three stages. Awake records where the doors and the plate start, the
 * first trigger enter raises the level action and sets _trigger, and Update then places everything
 * by elapsed time until _moved stops it. Each placement is worked out from the recorded start, not
 * from the previous frame, so x, y and rotation gather no error.
 */
#include "obstacles/ButtonTrigger.h"

#include <algorithm>

#include "obstacles/ShowHideItems.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"

using platform::Vector3;

void ButtonTrigger::Awake() {
    _moveTime = 0;
    _doorsPositions.clear();
    _doorsRotations.clear();
    for (const auto& door : _doors) {
        // A null door still gets a placeholder, so index i means the same door in every list.
        _doorsPositions.push_back(door ? door->position() : Vector3(0));
        _doorsRotations.push_back(door ? door->rotation() : platform::IdentityRotation());
    }
    if (_button) _buttonPosition = _button->position();
}

void ButtonTrigger::OnTriggerEnter(platform::Collider*) {
    if (_trigger) return;
    _trigger = true;
    if (ShowHideItems* items = gameObject()->GetComponent<ShowHideItems>())
        items->DoAction(Actions::onButton);
    else
        platform::Log::Error("{}: the plate has no ShowHideItems for its action",
                             gameObject()->name);
}

void ButtonTrigger::Place(float fraction) {
    // Only x and y move: each door keeps the depth it has now, not the one it
    // woke at, since a level wakes in the next level's slot and then slides
    // forward to the play plane.
    auto slide = [fraction](const Vector3& from, const Vector3& offset,
                            const platform::Transform& now) {
        // With from.x 2, offset.x 4 and fraction 0.25, x is 3; the mixed z is dropped.
        const Vector3 p = glm::mix(from, from + offset, fraction);
        return Vector3(p.x, p.y, now.position().z);
    };
    const size_t n = std::min({_doors.size(), _doorsOffset.size(), _doorsRotationOffset.size()});
    for (size_t i = 0; i < n; ++i) {
        platform::Transform* door = _doors[i].get();
        if (!door) continue;
        door->SetPosition(slide(_doorsPositions[i], _doorsOffset[i], *door));
        // The turn is multiplied on the left, so its axes are the world's, not the door's own.
        const platform::Quaternion target =
            platform::EulerDegrees(_doorsRotationOffset[i]) * _doorsRotations[i];
        // Mixing two unit quaternions can give a shorter one between the ends, so it is scaled
        // back to length 1.
        door->SetRotation(glm::normalize(glm::lerp(_doorsRotations[i], target, fraction)));
    }
    if (platform::Transform* plate = _button.get())
        plate->SetPosition(slide(_buttonPosition, _buttonOffset, *plate));
}

void ButtonTrigger::Update() {
    if (!_trigger || _moved) return;
    // The time is added after placing, so the first frame shows the start. With a period of 1 and
    // frames of 0.4 the fractions are 0, 0.4 and 0.8; the next frame finds 1.2 and takes the other
    // branch.
    if (_moveTime < _movePeriod) {
        // The share of the period gone by, so a longer period moves slower.
        Place(std::clamp(_movePeriod > 0 ? _moveTime / _movePeriod : 1.0f, 0.0f, 1.0f));
        _moveTime += platform::Time::deltaTime;
    } else {
        // Lands exactly on the end, which the steps above stop short of. A period of 0 comes
        // straight here.
        Place(1);
        _moved = true;
    }
}

void ButtonTrigger::Validate(platform::ValidationReport& report) {
    if (_doorsOffset.size() < _doors.size())
        report.Problem("_doorsOffset", "needs an offset for each of the " +
                                           std::to_string(_doors.size()) + " doors");
    if (_doorsRotationOffset.size() < _doors.size())
        report.Problem("_doorsRotationOffset", "needs a rotation for each of the " +
                                                   std::to_string(_doors.size()) + " doors");
    if (!(_movePeriod > 0)) report.Problem("_movePeriod", "must be greater than 0");
    if (!gameObject()->GetComponent<ShowHideItems>())
        report.Problem("", "a plate needs a ShowHideItems on its object for its action");
}

void ButtonTrigger::Describe(platform::Fields& f) {
    f("_doors", _doors)("_doorsOffset", _doorsOffset)("_doorsRotationOffset", _doorsRotationOffset)(
        "_button", _button)("_buttonOffset", _buttonOffset)("_movePeriod", _movePeriod);
}

GLOOP_REGISTER(ButtonTrigger, "ButtonTrigger");
