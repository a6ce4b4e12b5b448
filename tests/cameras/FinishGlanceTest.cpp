// The shipped main scene: while a level arrives the camera looks at its
// finish and comes back; when the player is placed the camera stands
// exactly where it stands without any views, and stays there.

#include <gtest/gtest.h>

#include "game/PlayerData.h"
#include "platform/app/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "player/GameCore.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class FinishGlanceTest : public testing_support::RuntimeTest {};

TEST_F(FinishGlanceTest, TheCameraLooksAtTheFinishAndIsBackAndStillWhenThePlayerIsPlaced) {
    Runtime& rt = StartShippedRuntime();
    ASSERT_TRUE(rt.Start());
    const Vector3 home(0, 0, -15);  // the main camera's authored place
    float farthest = 0;
    float turned = 0;
    bool placed = false;
    for (int frame = 0; frame < 600 && !placed; ++frame) {
        rt.Frame();
        placed = !PlayerData::switchingLevel && PlayerData::gameCore &&
                 !PlayerData::gameCore->balls().empty();
        if (const Camera* cam = Camera::main()) {
            farthest = std::max(farthest, glm::length(cam->transform().position() - home));
            turned = std::max(turned, glm::degrees(glm::angle(cam->transform().rotation())));
        }
    }
    ASSERT_TRUE(placed);
    EXPECT_GT(farthest, 1) << "the camera went towards the finish";
    EXPECT_GT(turned, 1) << "and turned to it";

    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    for (int frame = 0; frame < 30; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(cam->transform().position(), home);
        EXPECT_EQ(cam->transform().rotation(), IdentityRotation());
        EXPECT_TRUE(cam->GetComponent<CameraBrain>()->isSettled());
        rt.Frame();
    }
}

}  // namespace
