// The coin wallet: adding, removing and resetting save the total and then
// announce it; restarts restore it; bad saves and failed writes never lose
// the total in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameDelegate.h"
#include "platform/scene/Validation.h"
#include "store/CoinsData.h"
#include "support/TestSupport.h"

namespace {

using engine::coin::CoinsData;
using engine::coin::OperationType;
using engine::coin::ParametersUpdate;

// The tests read this path back, plant unusable contents in it and put a folder in its place.
// Inside the file the wallet's record sits under the key "CoinsData.json".
constexpr const char* kCoinsSaveFile = "data/engine.coin.DataCoinsData.json.json";

// Each test writes its own wallet asset through Start, which also hooks a listener to the wallet.
// The listener notes every announcement together with the save file's total at that moment, so the
// order of saving and announcing can be checked afterwards.
class CoinsDataTest : public testing_support::RuntimeTest {
protected:
    // Starts a run over an authored first-run total and reset total.
    CoinsData* Start(int authoredTotal = 100, int initCoins = 20) {
        content.Write("assets/CoinsData.json",
                      nlohmann::json{{"type", "engine.coin.CoinsData"},
                                     {"_data", {{"totalCoins", authoredTotal}}},
                                     {"initCoins", initCoins}}
                          .dump());
        // Tests call Start again in the same body to act out a restart. The wallet belongs to the
        // run that loaded it, so callers take the returned pointer afresh each time.
        StartRuntime();
        CoinsData* coins = runtime().content().LoadAsset<CoinsData>("assets/CoinsData.json");
        EXPECT_NE(coins, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so the null check is
        // written out and callers assert on the result.
        if (coins)
            coins->onUpdate.Add(this,
                                std::function<void(ParametersUpdate)>([this](ParametersUpdate p) {
                                    // What the listener sees must already be in the file.
                                    announced.push_back(p);
                                    savedWhenAnnounced.push_back(Saved());
                                }));
        return coins;
    }

    // The total in the save file, or null when there is none.
    nlohmann::json Saved() const {
        if (!data.Exists(kCoinsSaveFile)) return nullptr;
        // With exceptions turned off, unparsable text gives a discarded value. It becomes the
        // string "damaged", which equals no number, so a comparison fails with a readable message
        // instead of a throw.
        const nlohmann::json file =
            nlohmann::json::parse(data.Read(kCoinsSaveFile), nullptr, false);
        if (file.is_discarded()) return "damaged";
        return file.value("CoinsData.json", nlohmann::json()).value("totalCoins", nlohmann::json());
    }

    std::vector<ParametersUpdate> announced;
    // Runs parallel to announced: entry i is what the file held during announcement i, so the two
    // are cleared together.
    std::vector<nlohmann::json> savedWhenAnnounced;
};

TEST_F(CoinsDataTest, ChangesSaveThenAnnounce) {
    enum class Op { Add, Remove, Reset };
    struct Case {
        const char* what;
        Op op;
        int amount;
        bool accepted;
        // In order: the new total, the size of the change without a sign, the level's count and
        // the direction. Adding 50 to 100 with 7 collected gives 150, 50, 57, Add; removing 30
        // gives 70, 30, 7, Minus.
        ParametersUpdate update;  // when accepted
    };
    // Each row starts from a total of 100, 7 of them collected in the level,
    // and an initCoins of 20.
    const Case cases[] = {
        {"an addition", Op::Add, 50, true, {150, 50, 57, OperationType::Add}},
        {"adding nothing", Op::Add, 0, false, {}},
        {"adding a negative amount", Op::Add, -5, false, {}},
        {"adding up to the largest int",
         Op::Add,
         std::numeric_limits<int>::max() - 100,
         true,
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 100,
          std::numeric_limits<int>::max() - 93, OperationType::Add}},
        {"adding past the largest int", Op::Add, std::numeric_limits<int>::max() - 99, false, {}},
        {"a removal keeps the level's count",
         Op::Remove,
         30,
         true,
         {70, 30, 7, OperationType::Minus}},
        {"removing everything", Op::Remove, 100, true, {0, 100, 7, OperationType::Minus}},
        {"removing more than there is", Op::Remove, 101, false, {}},
        {"removing nothing", Op::Remove, 0, false, {}},
        {"removing a negative amount", Op::Remove, -1, false, {}},
        {"a reset down to initCoins", Op::Reset, 0, true, {20, 80, 0, OperationType::Minus}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A save left by the previous row would win over the authored total, and the row would not
        // start from 93.
        std::filesystem::remove_all(data.path() / "data");
        // The level's count is not saved or authored, so the starting state is reached by a real
        // addition: 93 + 7 makes 100 with 7 collected. That addition also creates the save file
        // the refused rows look at.
        CoinsData* coins = Start(93);
        ASSERT_TRUE(coins);
        ASSERT_TRUE(coins->AddCoins(7));
        announced.clear();
        savedWhenAnnounced.clear();

        // ResetData's row leaves this true, which matches its accepted flag.
        bool result = true;
        switch (c.op) {
            case Op::Add:
                result = coins->AddCoins(c.amount);
                break;
            case Op::Remove:
                result = coins->RemoveCoins(c.amount);
                break;
            case Op::Reset:
                coins->ResetData();
                break;
        }
        EXPECT_EQ(result, c.accepted);
        if (c.accepted) {
            ASSERT_EQ(announced.size(), 1u);
            EXPECT_EQ(announced[0], c.update);
            // Reading the file now would not show the order; the copy taken inside the listener
            // does.
            EXPECT_EQ(savedWhenAnnounced[0], c.update.total) << "saved before it was announced";
            EXPECT_EQ(coins->totalCoins(), c.update.total);
            EXPECT_EQ(coins->coinsCollected, c.update.collected);
        } else {
            EXPECT_TRUE(announced.empty());
            EXPECT_EQ(coins->totalCoins(), 100);
            EXPECT_EQ(coins->coinsCollected, 7);
            // The file still holds the total saved by the setup addition.
            EXPECT_EQ(Saved(), 100);
        }
    }
}

TEST_F(CoinsDataTest, AResetUpToInitCoinsIsAnAddition) {
    CoinsData* coins = Start(5, 300);
    ASSERT_TRUE(coins);
    // From 5 up to 300 is a change of 295, and the level's count goes to 0 instead of growing by
    // it.
    coins->ResetData();
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], (ParametersUpdate{300, 295, 0, OperationType::Add}));
    EXPECT_EQ(Saved(), 300);
}

TEST_F(CoinsDataTest, ARestartRestoresTheSavedTotalAndALevelStartClearsTheCount) {
    CoinsData* coins = Start(100);
    ASSERT_TRUE(coins);
    EXPECT_EQ(Saved(), nullptr) << "nothing is written before the first change";
    ASSERT_TRUE(coins->AddCoins(1000));
    ASSERT_TRUE(coins->RemoveCoins(500));
    // Removals do not lower the level's count, though the total is now 100 + 1000 - 500 = 600.
    EXPECT_EQ(coins->coinsCollected, 1000);

    announced.clear();
    // The authored total is 100 again, so the 600 below can only come from the save.
    coins = Start(100);
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->totalCoins(), 600);
    EXPECT_EQ(coins->coinsCollected, 0) << "the level's count is never saved";

    ASSERT_TRUE(coins->AddCoins(3));
    GameDelegate::InvokeOnStart();
    EXPECT_EQ(coins->coinsCollected, 0);
    EXPECT_EQ(coins->totalCoins(), 603);
    // The one entry is the addition of 3 above.
    EXPECT_EQ(announced.size(), 1u) << "a level start announces nothing";
}

TEST_F(CoinsDataTest, AWalletGoneFromMemoryNoLongerHearsTheStart) {
    CoinsData* coins = Start();
    ASSERT_TRUE(coins);
    // Counted while the wallet is loaded and compared by difference, since others may listen too.
    // The delegate outlives the run, so a wallet must take its own handler off.
    const size_t listeners = GameDelegate::onStart.count();
    StopRuntime();
    EXPECT_EQ(GameDelegate::onStart.count(), listeners - 1);
    GameDelegate::InvokeOnStart();  // reaches nothing freed
}

TEST_F(CoinsDataTest, AnUnusableSaveFallsBackToTheAuthoredTotal) {
    struct Case {
        const char* what;
        std::string file;
        int expected;
    };
    const Case cases[] = {
        {"a file that is not JSON", "{\"CoinsData.json\": {\"totalC", 100},
        {"a total that is not a number", R"({"CoinsData.json": {"totalCoins": "lots"}})", 100},
        {"a negative total", R"({"CoinsData.json": {"totalCoins": -40}})", 100},
        {"another key only", R"({"Other.json": {"totalCoins": 9}})", 100},
        {"a good record", R"({"CoinsData.json": {"totalCoins": 42}})", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data.path() / "data");
        // Planted before Start, because the saved total is taken up when the wallet loads.
        data.Write(kCoinsSaveFile, c.file);
        CoinsData* coins = Start(100);
        ASSERT_TRUE(coins);
        EXPECT_EQ(coins->totalCoins(), c.expected);
        // The wallet still works and its next save is readable.
        ASSERT_TRUE(coins->AddCoins(1));
        EXPECT_EQ(Saved(), c.expected + 1);
    }
}

TEST_F(CoinsDataTest, AFailedSaveKeepsTheTotalInMemory) {
    CoinsData* coins = Start(100);
    ASSERT_TRUE(coins);
    // A folder where the file should be: nothing can be written there.
    std::filesystem::create_directories(data.path() / kCoinsSaveFile);
    // The result tells whether the amount was accepted, not whether it reached the disk.
    EXPECT_TRUE(coins->AddCoins(25));
    EXPECT_EQ(coins->totalCoins(), 125);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].total, 125);
    EXPECT_TRUE(coins->RemoveCoins(5));
    EXPECT_EQ(coins->totalCoins(), 120);
    EXPECT_FALSE(log.Errors().empty()) << "a lost save is reported";

    // Once the way is clear again the next change saves the whole total.
    std::filesystem::remove_all(data.path() / kCoinsSaveFile);
    ASSERT_TRUE(coins->AddCoins(1));
    // 100 + 25 - 5 + 1: the changes whose saves failed are included, because the total is written
    // and not the difference.
    EXPECT_EQ(Saved(), 121);
}

TEST_F(CoinsDataTest, NegativeAuthoredTotalsAreTakenAsNone) {
    CoinsData* coins = Start(-3, -8);
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->totalCoins(), 0) << "the wake already refuses the first-run total";
    platform::ValidationReport report;
    // Validate repairs as well as reports: initCoins goes from -8 to 0, so the second pass finds
    // nothing. The total is not reported, being 0 since loading.
    coins->Validate(report);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report.problems()[0].field, "initCoins");
    EXPECT_EQ(coins->initCoins, 0);
    coins->ResetData();
    EXPECT_EQ(coins->totalCoins(), 0);

    platform::ValidationReport clean;
    coins->Validate(clean);
    EXPECT_TRUE(clean.empty());
}

TEST_F(CoinsDataTest, TheShippedWalletStartsEmptyAndPassesTheContentCheck) {
    StartShippedRuntime();
    CoinsData* coins = runtime().content().LoadAsset<CoinsData>("assets/CoinsData.json");
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->totalCoins(), 0);
    // Saves are looked up by this key; under another one an existing record is passed over and the
    // authored total used.
    EXPECT_EQ(coins->GetKey(), "CoinsData.json");
    platform::ValidationReport report;
    coins->Validate(report);
    EXPECT_TRUE(report.problems().empty());
}

}  // namespace
