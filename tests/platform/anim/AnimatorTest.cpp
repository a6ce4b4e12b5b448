// Animator parameters by hashed name.

#include "platform/anim/Animator.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

class AnimatorTest : public testing_support::RuntimeTest {};

TEST_F(AnimatorTest, BoolsAndTriggersByHash) {
    content.Write("scenes/Main.json", R"({"objects": [{"id": "a", "components": [{"type": "Animator",
        "parameters": [{"name": "activate", "type": "bool"}, {"name": "shot", "type": "trigger"}]}]}]})");
    StartRuntime("Main");
    auto* animator = runtime().world().FindObjectOfType<Animator>();
    ASSERT_NE(animator, nullptr);
    const int activate = Animator::StringToHash("activate");
    EXPECT_EQ(activate, Animator::StringToHash(std::string("activ") + "ate"));
    EXPECT_NE(activate, Animator::StringToHash("unlock"));
    EXPECT_FALSE(animator->GetBool(activate));
    animator->SetBool(activate, true);
    EXPECT_TRUE(animator->GetBool("activate"));

    animator->SetTrigger("shot");
    EXPECT_TRUE(animator->ConsumeTrigger(Animator::StringToHash("shot")));
    EXPECT_FALSE(animator->ConsumeTrigger(Animator::StringToHash("shot")));

    animator->SetBool("missing", true);
    EXPECT_TRUE(log.Contains("no bool parameter", true));
}

}  // namespace
