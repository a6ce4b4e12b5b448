// The coin texts over a wallet: the short number form everywhere, the count
// up to each addition and its end, jumps for removals, one count at a time.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/Runtime.h"
#include "platform/core/Time.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"
#include "store/CoinsData.h"
#include "store/TotalCoinsCountText.h"
#include "store/TotalCoinsText.h"
#include "support/TestSupport.h"

namespace {

using engine::coin::CoinsData;
using engine::coin::TotalCoinsCountText;
using engine::coin::TotalCoinsText;

// One plain total and one counting total, each on its own text.
constexpr const char* kScene = R"({"objects": [
  {"id": "plain", "name": "plain", "components": [
    {"type": "UI.Text"},
    {"type": "engine.coin.TotalCoinsText", "_textTotalCoins": {"ref": "plain", "component": "UI.Text"},
     "_coinsInfo": {"asset": "assets/CoinsData.json"}}]},
  {"id": "counted", "name": "counted", "components": [
    {"type": "UI.Text"},
    {"type": "engine.coin.TotalCoinsCountText", "_textTotalCoins": {"ref": "counted", "component": "UI.Text"},
     "_coinsInfo": {"asset": "assets/CoinsData.json"}}]}]})";

// Each test calls Start with a total, changes the wallet through coins() and reads the result from
// Shown() or from the counter. Start may run several times in one test, which is how the table
// tests give each row a fresh run.
class CoinsTextsTest : public testing_support::RuntimeTest {
protected:
    // A first run over an authored total: earlier rows' saves are gone.
    void Start(int total) {
        // This has to come before StartRuntime: a total saved by the row before would be loaded in
        // place of the authored one.
        std::filesystem::remove_all(data.path() / "data");
        content.Write("assets/CoinsData.json", nlohmann::json{{"type", "engine.coin.CoinsData"},
                                                              {"_data", {{"totalCoins", total}}},
                                                              {"initCoins", 0}}
                                                   .dump());
        content.Write("scenes/Coins.json", kScene);
        StartRuntime("Coins");
        runtime().Frame();  // runs the texts' start
        // A failed ASSERT leaves only Start, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_TRUE(coins());
        ASSERT_TRUE(counted());
        ASSERT_TRUE(counted()->counter);
    }

    // Asked of the running content on each call, so the pointer follows the current runtime after
    // another Start.
    CoinsData* coins() { return runtime().content().LoadAsset<CoinsData>("assets/CoinsData.json"); }
    // Looks at root objects only, which is enough because both objects of kScene are roots. Gives
    // null when no root has the name.
    platform::SceneObject* Find(const std::string& name) {
        for (platform::Transform* root : runtime().world().roots())
            if (root->gameObject()->name == name) return root->gameObject();
        return nullptr;
    }
    // Does not check for null, so the object must still be in the scene. The same holds for
    // counted().
    std::string Shown(const std::string& name) {
        return Find(name)->GetComponent<platform::ui::Text>()->text;
    }
    TotalCoinsCountText* counted() { return Find("counted")->GetComponent<TotalCoinsCountText>(); }

    // Runs frames until the count ends, returning each new value it showed.
    std::vector<int> CountedSteps(int maxFrames = 240) {
        std::vector<int> steps;
        // The frame limit keeps a count that never ends from hanging the test. Callers check
        // isCounting() afterwards to tell a finished count from one cut off by the limit.
        for (int frame = 0; frame < maxFrames && counted()->counter->isCounting(); ++frame) {
            const int before = counted()->counter->shown();
            runtime().Frame();
            // Compared after the frame, so the value shown by the frame that ends the count is
            // recorded too. Frames spent waiting between steps add nothing.
            if (counted()->counter->shown() != before) steps.push_back(counted()->counter->shown());
        }
        return steps;
    }
};

TEST_F(CoinsTextsTest, BothTextsAlwaysShowTheShortForm) {
    enum class Op { Add, Remove };
    struct Case {
        int total;
        const char* atStart;
        Op op;
        int amount;
        const char* after;
    };
    // The short form starts at 1000 and keeps two decimals: 1500 + 1 = 1501 still reads 1.50K, 999
    // + 1 reads 1.00K, and 1500 - 1001 = 499 loses its suffix again.
    const Case cases[] = {
        {1500, "1.50K", Op::Add, 1, "1.50K"},  // stays short after an update
        {999, "999", Op::Add, 1, "1.00K"},     // crosses into thousands
        {1500, "1.50K", Op::Remove, 1001, "499"}, {1500000, "1.50M", Op::Add, 500000, "2.00M"},
        {0, "0", Op::Add, 2000000000, "2.00B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + (c.op == Op::Add ? " + " : " - ") +
                     std::to_string(c.amount));
        Start(c.total);
        EXPECT_EQ(Shown("plain"), c.atStart);
        EXPECT_EQ(Shown("counted"), c.atStart);
        ASSERT_TRUE(c.op == Op::Add ? coins()->AddCoins(c.amount) : coins()->RemoveCoins(c.amount));
        // No frame has run since the change: the plain text is updated inside the wallet call
        // itself.
        EXPECT_EQ(Shown("plain"), c.after);
        // Called only to run the count out. After a removal nothing is counting, so it returns
        // without running a frame.
        CountedSteps();
        EXPECT_FALSE(counted()->counter->isCounting());
        EXPECT_EQ(Shown("counted"), c.after);
    }
}

TEST_F(CoinsTextsTest, AnAdditionCountsUpInStepsAndEndsOnTheTotal) {
    struct Case {
        int from;
        int amount;
        std::vector<int> steps;
    };
    // The whole list is compared, so a skipped, repeated or overshooting value fails. In the last
    // row trunc(0.1 × 500) + 1 = 51; nine steps reach 1459, and the tenth would pass 1500, so it
    // stops there.
    const Case cases[] = {
        // trunc(0.1 × 25 ÷ 1) + 1 = 3 a step; the last one stops on 25.
        {0, 25, {3, 6, 9, 12, 15, 18, 21, 24, 25}},
        // Small additions go one at a time.
        {10, 4, {11, 12, 13, 14}},
        // 51 a step from 1000 to 1500.
        {1000, 500, {1051, 1102, 1153, 1204, 1255, 1306, 1357, 1408, 1459, 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.amount));
        Start(c.from);
        ASSERT_TRUE(coins()->AddCoins(c.amount));
        EXPECT_TRUE(counted()->counter->isCounting());
        // Read before the first frame so that the elapsed time covers the whole count: nine steps
        // for the first row must take about 0.9 s.
        const double started = platform::Time::time;
        EXPECT_EQ(CountedSteps(), c.steps);
        EXPECT_FALSE(counted()->counter->isCounting());
        EXPECT_EQ(Shown("counted"), TotalCoinsText::Format(c.from + c.amount));
        // One step every 0.1 s of game time.
        EXPECT_NEAR(platform::Time::time - started, 0.1 * c.steps.size(), 0.05);
    }
}

// By the same rule a step is 200000001. Nine steps reach 1800000009 and the tenth is cut to
// 2000000000, which still fits a 32-bit int.
TEST_F(CoinsTextsTest, ALargeAdditionStillArrivesInAboutASecond) {
    Start(0);
    ASSERT_TRUE(coins()->AddCoins(2000000000));
    const std::vector<int> steps = CountedSteps();
    // Must stop the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(steps.empty());
    EXPECT_LE(steps.size(), 11u);
    EXPECT_EQ(steps.back(), 2000000000);
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i], steps[i - 1]) << "no wrap past the largest int";
}

TEST_F(CoinsTextsTest, ARemovalDuringACountJumpsToTheNewTotal) {
    Start(0);
    ASSERT_TRUE(coins()->AddCoins(25));
    // The steps are 3, then 6, so the loop leaves the count halfway. The wallet itself already
    // holds 25.
    for (int frame = 0; frame < 240 && counted()->counter->shown() < 6; ++frame)
        runtime().Frame();
    ASSERT_EQ(counted()->counter->shown(), 6);
    // 25 - 20 = 5 is below the 6 on show, so the text has to go down, not merely stop.
    ASSERT_TRUE(coins()->RemoveCoins(20));
    EXPECT_FALSE(counted()->counter->isCounting());
    EXPECT_EQ(Shown("counted"), "5");
    // Gives a leftover routine, still heading for 25, the frames it would need to overwrite the 5.
    runtime().RunFrames(120);
    EXPECT_EQ(Shown("counted"), "5") << "the stopped count does not come back";
}

TEST_F(CoinsTextsTest, AnAdditionDuringACountGoesOnInOneCount) {
    Start(0);
    ASSERT_TRUE(coins()->AddCoins(25));
    for (int frame = 0; frame < 240 && counted()->counter->shown() < 6; ++frame)
        runtime().Frame();
    ASSERT_EQ(counted()->counter->shown(), 6);
    // From 6 to 125: trunc(0.1 × 119) + 1 = 12 a step, and only one count
    // running, so never two steps in one wait.
    ASSERT_TRUE(coins()->AddCoins(100));
    // Nine steps of 12 lead from 6 to 114, and the last is cut to 125. A first count still running
    // would mix its own values into this list.
    EXPECT_EQ(CountedSteps(), (std::vector<int>{18, 30, 42, 54, 66, 78, 90, 102, 114, 125}));
    EXPECT_EQ(Shown("counted"), "125");
}

TEST_F(CoinsTextsTest, ACounterWithoutTimeShowsTheTotalAtOnce) {
    struct Case {
        float timeFinished;
        float deltaTimeUpdate;
    };
    // Each row has one time that is zero or negative, so no count can be spread over it.
    const Case cases[] = {{0, 0.1f}, {1, 0}, {-1, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeFinished) + " / " + std::to_string(c.deltaTimeUpdate));
        Start(0);
        // Built directly on the text, apart from the component's own counter, so that the times
        // reach it without passing through Validate, which would change them.
        engine::CoinsCounter counter(counted(), Find("counted")->GetComponent<platform::ui::Text>(),
                                     0, c.timeFinished, c.deltaTimeUpdate);
        // The update reports success even though no count starts.
        EXPECT_TRUE(counter.UpdateCount(1234, 1234));
        EXPECT_FALSE(counter.isCounting());
        EXPECT_EQ(counter.shown(), 1234);
        EXPECT_EQ(Shown("counted"), "1.23K");
    }
}

// The menu's readout hears coins collected in play while it is hidden: it
// shows the new total at once, with no count to run and nothing to complain of.
TEST_F(CoinsTextsTest, AHiddenReadoutShowsTheTotalAtOnce) {
    Start(10);
    Find("counted")->SetActive(false);
    // Cleared after hiding the object, so that the error check covers only what the addition logs.
    log.Clear();
    ASSERT_TRUE(coins()->AddCoins(25));
    EXPECT_FALSE(counted()->counter->isCounting());
    EXPECT_EQ(Shown("counted"), "35");
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    Find("counted")->SetActive(true);
    // Showing the object again must not start a late count from 10 to 35.
    runtime().RunFrames(30);
    EXPECT_EQ(Shown("counted"), "35");
}

TEST_F(CoinsTextsTest, TextsGoneFromTheSceneHearNothing) {
    Start(0);
    ASSERT_TRUE(coins()->AddCoins(25));
    // No frame has run since the addition, so the text goes away while its count is still pending.
    runtime().world().Destroy(Find("counted"));
    runtime().world().Destroy(Find("plain"));
    runtime().RunFrames(90);  // the count's routine ends with its text
    // Zero means that both texts have taken their handlers off the wallet.
    EXPECT_EQ(coins()->onUpdate.count(), 0u);
    EXPECT_TRUE(coins()->AddCoins(1));
}

TEST_F(CoinsTextsTest, TheContentCheckKeepsTimingsInTheirRanges) {
    Start(0);
    TotalCoinsCountText* text = counted();
    struct Case {
        float timeCounting, smouth;
        size_t problems;
        float keptTime, keptSmouth;
    };
    // A value outside its range is moved to the nearest limit and reported once per field: a time
    // of 20 becomes 10 and a smouth of 1 becomes 0.4, which makes two problems.
    const Case cases[] = {
        {1, 0.1f, 0, 1, 0.1f},
        {0, 0.1f, 1, 0.1f, 0.1f},
        {20, 1, 2, 10, 0.4f},
        {1, 0.01f, 1, 1, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.timeCounting) + " / " + std::to_string(c.smouth));
        // Validate writes the corrected values back into the component, so both fields are set
        // anew for each row.
        text->_timeCounting = c.timeCounting;
        text->_smouth = c.smouth;
        platform::ValidationReport report;
        text->Validate(report);
        EXPECT_EQ(report.size(), c.problems);
        EXPECT_FLOAT_EQ(text->_timeCounting, c.keptTime);
        EXPECT_FLOAT_EQ(text->_smouth, c.keptSmouth);
    }
    // A plain text with both references passes.
    TotalCoinsText* plain = Find("plain")->GetComponent<TotalCoinsText>();
    platform::ValidationReport fine;
    plain->Validate(fine);
    EXPECT_TRUE(fine.empty());
}

}  // namespace
