// The level flow: the show and hide moves, coins, scripted actions, and the
// level manager's loads and pacing counters.

#include <fmt/format.h>

#include "game/GameManager.h"
#include "game/PlayerData.h"
#include "levels/GameLevel.h"
#include "levels/LevelsManager.h"
#include "levels/TestContent.h"
#include "obstacles/ShowHideItems.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "support/TestSupport.h"

using namespace platform;
using core::level::GameLevel;
using core::level::LevelsManager;

namespace {

// A level with two coins, a backdrop and a scripted start action.
std::string LevelTemplate(int index, float size, int coins) {
    std::string coinObjects, coinRefs;
    for (int i = 0; i < coins; ++i) {
        // Coin i stands at x = i, one unit up. The text starts with a comma because it is appended
        // right after the "s0" entry, so zero coins still leave valid JSON.
        coinObjects +=
            fmt::format(R"(, {{"id": "coin{0}", "parent": "level", "position": [{0}, 1, 0]}})", i);
        // References are joined without a leading comma, since they fill an array of their own:
        // two coins give {"ref": "coin0"}, {"ref": "coin1"}.
        coinRefs += fmt::format(R"({}{{"ref": "coin{}"}})", i ? ", " : "", i);
    }
    // Doubled braces are fmt escapes for literal JSON braces, while the single {} pairs take
    // index, size, coinRefs and coinObjects in that order. The door starts inactive, so seeing it
    // active later proves that the item action ran.
    return fmt::format(R"({{"objects": [
  {{"id": "level", "components": [
    {{"type": "core.level.GameLevel", "_levelContainer": {{"levelInfo": {{"asset": "assets/L{}.json"}}}},
     "_levelSize": {}, "_coinsGO": [{}],
     "_backRenderer": {{"ref": "back", "component": "MeshRenderer"}},
     "_startTransforms": [{{"ref": "s0", "component": "Transform"}}]}},
    {{"type": "ShowHideItems", "itemActions": [{{"actionName": 0, "_enablingGO": [{{"ref": "door"}}]}}]}}]}},
  {{"id": "back", "parent": "level", "components": [{{"type": "MeshFilter", "mesh": "Quad"}}, {{"type": "MeshRenderer"}}]}},
  {{"id": "door", "parent": "level", "active": false}},
  {{"id": "s0", "parent": "level"}}{}]}})",
                       index, size, coinRefs, coinObjects);
}

// Fixture for the whole flow: Write lays out the content, StartRuntime loads the scene, and
// RunSeconds advances the moves. Write has to come first, because the scene refers to the assets
// it creates.
class LevelFlowTest : public testing_support::RuntimeTest {
protected:
    // The settings are given by position: catalogue size, first random level, testing mode, test
    // level index. placeLevel adds an instance of level 0 directly to the scene, beside whatever
    // the manager loads.
    void Write(int catalogue, bool testingMode = false, bool placeLevel = false) {
        content.Write("assets/GameSettings.json",
                      testing_support::GameSettingsJson({catalogue, 0, testingMode, 0}));
        content.Write("assets/LevelsData.json", testing_support::LevelsDataJson({}));
        std::string levels;
        // Level 0 alone gets coins. Fresh progress starts there, so the current level has a coin
        // sequence and the previews have none.
        for (int i = 0; i < catalogue; ++i) {
            content.Write(fmt::format("templates/L{}.json", i),
                          LevelTemplate(i, 5, i == 0 ? 2 : 0));
            // Identities run from 1 while file names run from 0. With sameIds set, all entries
            // share identity 7, although their templates still differ.
            content.Write(
                fmt::format("assets/L{}.json", i),
                fmt::format(
                    R"({{"type": "LevelInfoSO", "_idLevel": {}, "_levelPrefab": {{"template": "templates/L{}.json"}}}})",
                    sameIds ? 7 : i + 1, i));
            levels += fmt::format(R"({}{{"asset": "assets/L{}.json"}})", i ? ", " : "", i);
        }
        content.Write("assets/Loader.json", fmt::format(R"({{"type": "core.loading.LoaderManager",
            "_settings": {{"asset": "assets/GameSettings.json"}}, "_levelsData": {{"asset": "assets/LevelsData.json"}},
            "_levels": [{}]}})",
                                                        levels));
        // The camera stands at z = -15, which is the end point of the hide move. Levels rest at z
        // = 0 once shown.
        content.Write(
            "scenes/Main.json",
            fmt::format(
                R"({{"objects": [
            {{"id": "camera", "position": [0, 0, -15], "tag": "Untagged", "components": [{{"type": "Camera", "fieldOfView": 60}}]}},
            {{"id": "gm", "components": [{{"type": "GameManager", "_levelsData": {{"asset": "assets/LevelsData.json"}}}}]}},
            {{"id": "levels", "components": [{{"type": "core.level.LevelsManager", "_levelLoader": {{"asset": "assets/Loader.json"}},
              "_settings": {{"asset": "assets/GameSettings.json"}}, "_sceneContainer": {{"gameManager": {{"ref": "gm", "component": "GameManager"}}}}}}]}}{}]}})",
                placeLevel
                    ? R"(, {"id": "placed", "template": "templates/L0.json", "position": [0, 0, 0]})"
                    : ""));
    }
    // Fixed steps of 1/60 s keep the runs repeatable. The float sum can round to one frame more or
    // less than s * 60, so the tests check positions in mid-move with a margin.
    void RunSeconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60)
            runtime().Frame(1.0f / 60);
    }
    // Callers must not rely on the order of the result; tell the current level from the preview by
    // comparing with LevelsManager::currentLevel().
    std::vector<GameLevel*> Levels() {
        return runtime().world().FindObjectsOfType<GameLevel>(true);
    }
    // Read inside Write, so it must be set before that call.
    bool sameIds = false;
};

// The factor 0.5625 is 1080 / 1920, the designed width over height. For 400x960 the angle is 35 *
// 2.4 * 0.5625 = 47.25; the square and landscape screens keep 35, since the angle is never
// narrowed below the designed one.
TEST_F(LevelFlowTest, TheViewKeepsTheLevelsWidthOnTallScreensAndItsHeightOnWideOnes) {
    struct Case {
        int width, height;
        float fov;  // for a level of size 5
    } cases[] = {
        {1080, 1920, 35},                           // the designed shape
        {400, 960, 35 * (960.0f / 400) * 0.5625f},  // narrower: wider angle, same width seen
        {960, 540, 35},                             // landscape: the portrait height, more width
        {1080, 1080, 35},                           // square
    };
    Write(5);
    StartRuntime("Main");
    GameLevel* current = LevelsManager::currentLevel();
    ASSERT_NE(current, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The screen changes after the level has started, so this also checks that the angle is
        // worked out from the present size at the call.
        Screen::width = c.width;
        Screen::height = c.height;
        EXPECT_NEAR(current->TargetFieldOfView(), c.fov, 1e-3f);
    }
}

// The slide moves both levels 10 units towards the camera: the current one from 10 to 0, the
// preview from 20 to 10. The designed screen shape is set first so that the expected angle is
// exactly 35.
TEST_F(LevelFlowTest, FirstStartPlacesCurrentAndPreviewThenSlidesThemBack) {
    Screen::width = 1080;
    Screen::height = 1920;
    Write(5);
    StartRuntime("Main");
    auto levels = Levels();
    ASSERT_EQ(levels.size(), 2u);
    GameLevel* current = LevelsManager::currentLevel();
    ASSERT_NE(current, nullptr);
    EXPECT_FLOAT_EQ(current->transform().position().z, 10);
    GameLevel* preview = levels[0] == current ? levels[1] : levels[0];
    EXPECT_FLOAT_EQ(preview->transform().position().z, 20);
    // The camera jumps to the level's view at once (no earlier level).
    EXPECT_NEAR(Camera::main()->fieldOfView, 35, 1e-3f);
    // Coins hidden until the level arrives; the door opens with the start action.
    SceneObject* coin = current->transform().Find("coin0")->gameObject();
    EXPECT_FALSE(coin->activeSelf());
    int showed = 0;
    // Subscribed before the first timed frames, so the count covers the whole arrival.
    current->OnLevelShowed.Add(&showed, [&] { ++showed; });
    // Half a second of waiting, then about half a second of sliding.
    RunSeconds(0.9f);
    EXPECT_GT(current->transform().position().z, 0);
    // The first coin appears once the slide has ended, which makes it the signal for arrival. The
    // exact positions can therefore be checked right after it.
    ASSERT_TRUE(runtime().RunUntil([&] { return coin->activeSelf(); }, 30));
    EXPECT_FLOAT_EQ(current->transform().position().z, 0);
    EXPECT_FLOAT_EQ(preview->transform().position().z, 10);
    EXPECT_FALSE(PlayerData::switchingLevel);
    EXPECT_FLOAT_EQ(PlayerData::lastFov, 35);
    // One coin each 0.1 s, then the start action and the event.
    EXPECT_FALSE(current->transform().Find("coin1")->gameObject()->activeSelf());
    // The event waits for the whole coin sequence, so it must not have fired with one coin still
    // hidden.
    EXPECT_EQ(showed, 0);
    RunSeconds(0.2f);
    EXPECT_TRUE(current->transform().Find("coin1")->gameObject()->activeSelf());
    EXPECT_TRUE(current->transform().Find("door")->gameObject()->activeSelf());
    EXPECT_EQ(showed, 1);
    // The preview keeps its door shut.
    EXPECT_FALSE(preview->transform().Find("door")->gameObject()->activeSelf());
}

TEST_F(LevelFlowTest, ReloadSendsTheCurrentLevelToTheCameraAndCountsRetries) {
    Write(3);
    StartRuntime("Main");
    EXPECT_EQ(LevelsManager::LevelTriesCount, 0);
    EXPECT_EQ(LevelsManager::LevelsWithoutInterstitial, 1);
    RunSeconds(1.5f);
    GameLevel* old = LevelsManager::currentLevel();
    // The reference turns false when the object is destroyed, whereas the raw pointer could not be
    // tested after that.
    Ref<SceneObject> oldRef(old->gameObject());
    for (int retry = 1; retry <= 3; ++retry) {
        Scenes::Load("Main", true);
        // The counters are read two frames after the load request, not straight after the call.
        runtime().Frame();
        runtime().Frame();
        EXPECT_EQ(LevelsManager::LevelTriesCount, retry);
        EXPECT_EQ(LevelsManager::LevelsWithoutInterstitial, 1);
        // Long enough for the old level to leave and the new one to arrive before the next reload.
        RunSeconds(1.5f);
    }
    // The first one was kept across the load, moved to the camera and destroyed.
    EXPECT_FALSE(oldRef);
    // Three reloads still leave one current level and one preview, so nothing piles up.
    EXPECT_EQ(Levels().size(), 2u);

    // A win moves the progress on: the next load is a new level.
    PlayerData::gameManager->MakeWin();
    Scenes::Load("Main", true);
    runtime().Frame();
    runtime().Frame();
    // The win changes the identity from 1 to 2, so the tries start again at 0 and the count of
    // levels without an interstitial goes from 1 to 2. The retries above left that count alone.
    EXPECT_EQ(LevelsManager::LevelTriesCount, 0);
    EXPECT_EQ(LevelsManager::LevelsWithoutInterstitial, 2);
}

TEST_F(LevelFlowTest, HideMovesLinearlyToTheCameraWithTheBackdropOff) {
    Write(2);
    StartRuntime("Main");
    RunSeconds(1.5f);
    GameLevel* level = LevelsManager::currentLevel();
    Ref<SceneObject> ref(level->gameObject());
    level->HideLevel();
    EXPECT_TRUE(PlayerData::switchingLevel);
    EXPECT_FALSE(
        level->transform().Find("back")->gameObject()->GetComponent<MeshRenderer>()->enabled());
    // The move covers 0 to -15 in half a second, so halfway is -7.5. At 30 units per second one
    // frame is 0.5 units, and the 0.6 margin allows for that one frame.
    RunSeconds(0.25f);
    EXPECT_NEAR(level->transform().position().z, -7.5f, 0.6f);
    RunSeconds(0.3f);
    EXPECT_FALSE(ref);
}

TEST_F(LevelFlowTest, TestingModePrefersAPlacedLevel) {
    Write(2, true, true);
    StartRuntime("Main");
    EXPECT_EQ(Levels().size(), 1u);  // nothing instantiated
    EXPECT_EQ(LevelsManager::LevelsWithoutInterstitial, 0);
    EXPECT_FALSE(PlayerData::currentLevel);
    RunSeconds(1.5f);
    // The placed level takes the same 10-unit slide as a loaded one, but starts from 0 and so ends
    // at -10.
    EXPECT_FLOAT_EQ(LevelsManager::currentLevel()->transform().position().z, -10);
}

// A retry is recognised by the level's identity, not by its catalogue index. The win does move the
// index on, yet the next level also has identity 7 and counts as a try.
TEST_F(LevelFlowTest, SameIdentityEverywhereCountsEveryLoadAsARetry) {
    sameIds = true;
    Write(3);
    StartRuntime("Main");
    PlayerData::gameManager->MakeWin();
    Scenes::Load("Main", true);
    runtime().RunFrames(2);
    EXPECT_EQ(LevelsManager::LevelTriesCount, 1);
    EXPECT_EQ(LevelsManager::LevelsWithoutInterstitial, 1);
}

TEST(ShowHideItemsTest, RunsTheLastEntryOfTheName) {
    // There is no runtime fixture here, so the test resets the static state itself and builds its
    // own world.
    StaticState::ResetAll();
    World world;
    SceneObject* a = world.Spawn("a");
    SceneObject* b = world.Spawn("b");
    SceneObject* both = world.Spawn("both");
    a->SetActive(false);
    auto* items = world.Spawn("items")->AddComponent<ShowHideItems>();
    ItemAction first;
    first.actionName = Actions::onButton;
    first._enablingGO = {Ref<SceneObject>(b)};
    ItemAction second;
    second.actionName = Actions::onButton;
    second._enablingGO = {Ref<SceneObject>(a), Ref<SceneObject>(both)};
    // The same object is in both lists of one entry. It ends up inactive, which shows that
    // disabling is applied after enabling.
    second._disablingGO = {Ref<SceneObject>(both)};
    items->itemActions = {first, second};
    // Switched off so that a run of the first entry would show: it would turn b on again.
    b->SetActive(false);
    items->DoAction(Actions::onStartLevel);  // no entry: nothing
    EXPECT_FALSE(a->activeSelf());
    items->DoAction(Actions::onButton);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());  // only the later entry ran
    EXPECT_FALSE(both->activeSelf());
    items->DoAction(Actions::onButton);  // again: same result
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(both->activeSelf());
}

}  // namespace
