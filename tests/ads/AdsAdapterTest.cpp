// The ad adapter with no ad network behind it: every show is reported as not
// available and refused, so the game carries on without an ad.

#include <gtest/gtest.h>

#include "ads/AdEventSink.h"
#include "ads/Interstitial.h"
#include "ads/Rewarded.h"
#include "support/TestSupport.h"

namespace {

using testing_support::AdResult;

class AdsAdapterTest : public testing_support::EngineTest {
protected:
    testing_support::AdEventSink sink;
};

TEST_F(AdsAdapterTest, ShowWithNothingReadyReportsNotAvailableOnceAndRefuses) {
    struct Case {
        bool (*show)(const std::string&);
        const char* placement;
        apps::AdType type;
    };
    const Case cases[] = {
        {&ADSIntegration::Interstitial::Show, "ad_on_replay", apps::AdType::Interstitial},
        {&ADSIntegration::Interstitial::Show, "ad_on_finish_level", apps::AdType::Interstitial},
        {&ADSIntegration::Rewarded::Show, "ad_on_level_failed", apps::AdType::RewardedVideo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        sink.results.clear();
        EXPECT_FALSE(c.show(c.placement));
        EXPECT_EQ(sink.results, (std::vector<AdResult>{{c.type, c.placement, "not_available"}}));
        EXPECT_EQ(sink.others, 0);
    }
}

}  // namespace
