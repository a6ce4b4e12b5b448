// The page's questions: the registry's answers and errors, the screen-to-page
// conversion a touch lands by, and the frame times it reports.

#include "platform/app/PageQueries.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

using platform::Json;
using platform::PageQueries;
using platform::Vector2;

namespace {

class PageQueriesTest : public testing_support::EngineTest {
protected:
    ~PageQueriesTest() override {
        for (const char* name : {"test.echo", "test.throws"})
            PageQueries::Unregister(name);
        platform::Screen::width = savedWidth_;
        platform::Screen::height = savedHeight_;
    }
    static Json AskJson(const std::string& name, const std::string& args = "{}") {
        return Json::parse(PageQueries::Ask(name, args));
    }

private:
    int savedWidth_ = platform::Screen::width, savedHeight_ = platform::Screen::height;
};

TEST_F(PageQueriesTest, AnswersByNameAndReportsWhatWentWrong) {
    PageQueries::Register("test.echo", [](const Json& args) { return Json{{"got", args}}; });
    PageQueries::Register("test.throws", [](const Json& args) -> Json {
        if (args.value("x", 0) == 0) throw std::runtime_error("x is zero");
        return args.at("missing");  // nlohmann's own exception
    });
    struct Case {
        const char* what;
        std::string name, args;
        Json expected;
    };
    const Case cases[] = {
        // The answer comes back under "value", the arguments as they were sent.
        {"object args",
         "test.echo",
         R"({"a": [1, 2]})",
         {{"ok", true}, {"value", {{"got", {{"a", {1, 2}}}}}}}},
        // No arguments at all read as null, not as an error.
        {"empty args", "test.echo", "", {{"ok", true}, {"value", {{"got", nullptr}}}}},
        // Every failure is an answer with a reason, never an exception out of Ask.
        {"unknown",
         "test.nothing",
         "{}",
         {{"ok", false}, {"error", "no query named \"test.nothing\""}}},
        {"bad json",
         "test.echo",
         "{x",
         {{"ok", false}, {"error", "the arguments of \"test.echo\" are not JSON"}}},
        {"thrown",
         "test.throws",
         "{}",
         {{"ok", false}, {"error", "\"test.throws\" failed: x is zero"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AskJson(c.name, c.args), c.expected);
    }
    // A library exception is reported too (its text is the library's own).
    const Json library = AskJson("test.throws", R"({"x": 1})");
    EXPECT_EQ(library["ok"], false);
    EXPECT_NE(library["error"].get<std::string>().find("\"test.throws\" failed: "),
              std::string::npos);
}

TEST_F(PageQueriesTest, RegisteringAgainReplacesAndUnregisteringRemoves) {
    PageQueries::Register("test.echo", [](const Json&) { return Json(1); });
    PageQueries::Register("test.echo", [](const Json&) { return Json(2); });
    EXPECT_EQ(AskJson("test.echo")["value"], 2);
    const auto names = PageQueries::Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test.echo"), 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(AskJson("queries")["value"], Json(names));
    PageQueries::Unregister("test.echo");
    EXPECT_EQ(AskJson("test.echo")["ok"], false);
}

TEST_F(PageQueriesTest, RegistrationsOutliveAStaticStateReset) {
    PageQueries::Register("test.echo", [](const Json&) { return Json(1); });
    platform::StaticState::ResetAll();
    EXPECT_EQ(AskJson("test.echo")["value"], 1);
    // The engine's and the game's own, registered at start-up, are there too,
    // and answer with no game running (arguments they do not read are ignored).
    const std::string args = R"({"x": 0, "y": 0, "name": "startButton"})";
    for (const char* name :
         {"queries", "page", "frameTimes", "storage", "balls", "worldToPage", "play", "button"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AskJson(name, args)["ok"], true) << PageQueries::Ask(name, args);
    }
}

TEST_F(PageQueriesTest, ScreenPointsBecomeCssPixelsFromTheTopLeft) {
    struct Case {
        const char* what;
        Vector2 pixels, css, screen, page;
    };
    const Case cases[] = {
        // One pixel per CSS pixel: only y turns over.
        {"ratio 1, bottom left", {540, 960}, {540, 960}, {0, 0}, {0, 960}},
        {"ratio 1, top right", {540, 960}, {540, 960}, {540, 960}, {540, 0}},
        {"ratio 1, inside", {540, 960}, {540, 960}, {100, 900}, {100, 60}},
        // A device pixel ratio of 2: the drawable is twice the page's size.
        {"ratio 2", {1080, 1920}, {540, 960}, {200, 1800}, {100, 60}},
        // A fractional ratio (2.625, a common phone) and a squeezed canvas.
        {"ratio 2.625", {1134, 2016}, {432, 768}, {567, 1008}, {216, 384}},
        {"not square", {1000, 1000}, {500, 250}, {500, 500}, {250, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 page =
            PageQueries::ScreenToPage(c.screen, PageQueries::Layout{c.pixels, c.css});
        EXPECT_NEAR(page.x, c.page.x, 1e-3);
        EXPECT_NEAR(page.y, c.page.y, 1e-3);
    }
}

TEST_F(PageQueriesTest, TheLayoutIsTheScreenAtTheSetPageSize) {
    platform::Screen::width = 1080;
    platform::Screen::height = 1920;
    // Unset, the page is the drawable itself.
    Json page = AskJson("page")["value"];
    EXPECT_EQ(page, (Json{{"pixelWidth", 1080},
                          {"pixelHeight", 1920},
                          {"cssWidth", 1080},
                          {"cssHeight", 1920},
                          {"pixelRatio", 1}}));
    PageQueries::SetPageSize(Vector2(540, 960));
    page = AskJson("page")["value"];
    EXPECT_EQ(page["cssWidth"], 540);
    EXPECT_EQ(page["pixelRatio"], 2);
    const Vector2 p = PageQueries::ScreenToPage(Vector2(1080, 0));
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_FLOAT_EQ(p.y, 960);
}

TEST_F(PageQueriesTest, FrameTimesSummariseTheMostRecentFrames) {
    Json none = AskJson("frameTimes")["value"];
    EXPECT_EQ(none["count"], 0);
    EXPECT_EQ(none["frameMs"]["mean"], 0);
    // Frames of 1..10 ms, each drawing for a quarter of it.
    for (int i = 1; i <= 10; ++i)
        PageQueries::AddFrameTime(i / 1000.0, i / 4000.0);
    const Json all = AskJson("frameTimes")["value"];
    EXPECT_EQ(all["count"], 10);
    EXPECT_EQ(all["frames"], 10);
    EXPECT_NEAR(all["frameMs"]["mean"].get<double>(), 5.5, 1e-9);
    EXPECT_NEAR(all["frameMs"]["max"].get<double>(), 10, 1e-9);
    EXPECT_NEAR(all["frameMs"]["p50"].get<double>(), 6, 1e-9);
    EXPECT_NEAR(all["renderMs"]["mean"].get<double>(), 5.5 / 4, 1e-9);
    EXPECT_NEAR(all["gameMs"]["mean"].get<double>(), 5.5 * 3 / 4, 1e-9);
    // "last" takes the newest frames: 8, 9 and 10 ms.
    const Json last = AskJson("frameTimes", R"({"last": 3})")["value"];
    EXPECT_EQ(last["frames"], 3);
    EXPECT_NEAR(last["frameMs"]["mean"].get<double>(), 9, 1e-9);
    EXPECT_EQ(AskJson("frameTimes", R"({"last": -1})")["ok"], false);
    // And how long, in game time, the last frame was (a test paces touches by it).
    const float was = platform::Time::unscaledDeltaTime;
    platform::Time::unscaledDeltaTime = 1.0f / 60;
    EXPECT_FLOAT_EQ(AskJson("frameTimes")["value"]["frameSeconds"].get<float>(), 1.0f / 60);
    platform::Time::unscaledDeltaTime = was;
}

TEST_F(PageQueriesTest, FrameTimesKeepOnlyTheNewestWhenTheRingWraps) {
    const size_t total = PageQueries::kFrameTimes + 5;
    // The oldest five frames are slow; they fall out of the ring.
    for (size_t i = 0; i < total; ++i)
        PageQueries::AddFrameTime(i < 5 ? 1.0 : 0.002, 0);
    const Json all = AskJson("frameTimes")["value"];
    EXPECT_EQ(all["count"], total);
    EXPECT_EQ(all["frames"], PageQueries::kFrameTimes);
    EXPECT_NEAR(all["frameMs"]["max"].get<double>(), 2, 1e-9);
    // A reset forgets them.
    platform::StaticState::ResetAll();
    EXPECT_EQ(AskJson("frameTimes")["value"]["count"], 0);
}

}  // namespace
