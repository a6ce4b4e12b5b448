// What a test in the browser page asks about the player (see PageQueries):
// the balls where a finger would touch them, and where a world point of the
// play plane is on the page, so that a solution's steps can be played by touch.

#include "game/PlayerData.h"
#include "platform/app/PageQueries.h"
#include "platform/render/Camera.h"
#include "player/BallMover.h"
#include "player/GameCore.h"

using platform::Json;
using platform::Vector3;

namespace {

// What a player sees of a ball's state: on a wall, under the finger, or loose.
const char* Seen(BallState state) {
    switch (state) {
        case BallState::Sticked:
            return "stuck";
        case BallState::Picked:
        case BallState::Grab:
            return "held";
        default:
            return "free";
    }
}

// Null without a main camera (between scenes).
Json OnPage(const Vector3& world) {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return nullptr;
    const Vector3 screen = camera->WorldToScreenPoint(world);
    const platform::Vector2 page =
        platform::PageQueries::ScreenToPage(platform::Vector2(screen.x, screen.y));
    return Json{{"x", page.x}, {"y", page.y}};
}

// [{"index", "page": {x, y} in CSS pixels of the canvas (null without a
//   camera), "world": [x, y, z], "state": "stuck" | "held" | "free",
//   "detail": the state's number, "selected"}], in the solutions' ball order.
Json Balls(const Json&) {
    Json list = Json::array();
    const GameCore* core = PlayerData::gameCore.get();
    if (!core) return list;
    for (size_t i = 0; i < core->balls().size(); ++i) {
        const BallMover* ball = core->balls()[i].get();
        if (!ball) continue;
        const Vector3 p = ball->transform().position();
        list.push_back(Json{{"index", i},
                            {"page", OnPage(p)},
                            {"world", {p.x, p.y, p.z}},
                            {"state", Seen(ball->currentState())},
                            {"detail", static_cast<int>(ball->currentState())},
                            {"selected", ball->selected}});
    }
    return list;
}

// {"x", "y", "z" (0 when left out)} → the point on the page, in CSS pixels.
Json WorldPoint(const Json& args) {
    return OnPage(
        Vector3(args.at("x").get<float>(), args.at("y").get<float>(), args.value("z", 0.0f)));
}

const bool s_registered = [] {
    platform::PageQueries::Register("balls", Balls);
    platform::PageQueries::Register("worldToPage", WorldPoint);
    return true;
}();

}  // namespace
