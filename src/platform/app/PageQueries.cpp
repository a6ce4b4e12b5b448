/*
 * Answers named questions about the running game with JSON text. Each name maps to a function; Ask
 * looks it up, parses the arguments, runs it and wraps the value or the failure in one reply. In
 * the browser, Module.gloopQuery leaves the name and arguments in Module and calls gloop_query,
 * which copies them in, goes through Ask and hands the reply back for the page to parse. Frame
 * times and the page size sit in one shared state that Reset clears, apart from the registered
 * answers.
 */
#include "platform/app/PageQueries.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>

#include "platform/core/Screen.h"
#include "platform/core/StaticState.h"
#include "platform/core/Time.h"
#include "platform/storage/StorageSync.h"

namespace platform {

namespace {

// Built on first use, so names can be registered during static initialisation, as s_builtIn does,
// whatever the order.
std::map<std::string, PageQueries::Answer>& Answers() {
    static std::map<std::string, PageQueries::Answer> answers;
    return answers;
}

struct FrameTime {
    double frame = 0, render = 0;
};

// `next` is the slot to write next; `count` is every frame added since the last reset and keeps
// growing once the ring is full. A zero pageSize means none was set.
struct State {
    Vector2 pageSize{0};
    std::vector<FrameTime> frames;  // a ring of the last kFrameTimes
    size_t next = 0;
    size_t count = 0;
};

State& S() {
    static State s;
    return s;
}

// Mean, median, 95th percentile and maximum, in milliseconds.
Json Summary(std::vector<double> ms) {
    if (ms.empty()) return Json{{"mean", 0}, {"p50", 0}, {"p95", 0}, {"max", 0}};
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    const auto at = [&](double p) {
        // The product is cut down to an index: of 10 sorted times, p50 is index 5 (the sixth) and
        // p95 is index 9 (the largest).
        return ms[std::min(ms.size() - 1, static_cast<size_t>(p * ms.size()))];
    };
    return Json{{"mean", sum / ms.size()}, {"p50", at(0.5)}, {"p95", at(0.95)}, {"max", ms.back()}};
}

// {"last": n}: the most recent n frames (all that are kept when left out).
Json FrameTimes(const Json& args) {
    const State& s = S();
    const size_t kept = std::min(s.count, PageQueries::kFrameTimes);
    size_t last = kept;
    if (args.is_object() && args.contains("last")) {
        // A negative or fractional count throws here, and Ask turns that into a failed reply. Zero
        // is accepted and gives summaries of zeros.
        if (!args["last"].is_number_unsigned())
            throw std::invalid_argument("last: expected a count of frames");
        last = std::min(kept, args["last"].get<size_t>());
    }
    std::vector<double> frame, render, game;
    for (size_t i = 0; i < last; ++i) {
        // Walks back from the newest frame, in the slot before `next`. Adding kFrameTimes first
        // keeps the unsigned sum from going below zero: with next = 0 and i = 0 it lands on the
        // last slot.
        const FrameTime& t =
            s.frames[(s.next + PageQueries::kFrameTimes - 1 - i) % PageQueries::kFrameTimes];
        frame.push_back(t.frame * 1000);
        render.push_back(t.render * 1000);
        // Subtracted frame by frame, so the median here need not equal the frame median less the
        // render median.
        game.push_back((t.frame - t.render) * 1000);
    }
    return Json{{"count", s.count},
                {"frames", last},
                {"frameSeconds", Time::unscaledDeltaTime},
                {"frameMs", Summary(frame)},
                {"renderMs", Summary(render)},
                {"gameMs", Summary(game)}};
}

Json PageLayout(const Json&) {
    const PageQueries::Layout l = PageQueries::CurrentLayout();
    return Json{{"pixelWidth", l.pixels.x},
                {"pixelHeight", l.pixels.y},
                {"cssWidth", l.css.x},
                {"cssHeight", l.css.y},
                {"pixelRatio", l.pixelRatio()}};
}

// The engine's own answers, there before any of the game's.
const bool s_builtIn = [] {
    // The names are gathered when asked, so those registered later are listed too.
    PageQueries::Register("queries", [](const Json&) { return Json(PageQueries::Names()); });
    PageQueries::Register("page", PageLayout);
    PageQueries::Register("frameTimes", FrameTimes);
    // Whether the saves have reached the browser's storage (a reload before
    // the write-back ends finds the older ones).
    PageQueries::Register("storage", [](const Json&) {
        return Json{{"mounted", StorageSync::mounted()},
                    {"writingBack", StorageSync::writingBack()},
                    {"persistRequests", StorageSync::persistRequests()},
                    {"writeBacksStarted", StorageSync::writeBacksStarted()}};
    });
#ifdef __EMSCRIPTEN__
    // The page's side: the name and the arguments wait in Module while the
    // game copies them in, and the answer comes back as a C string.
    // (JavaScript: kept out of the C++ formatter's hands.)
    // clang-format off
    EM_ASM({
        Module.gloopQuery = function(name, args) {
            Module.gloopQueryName = String(name);
            Module.gloopQueryArgs = JSON.stringify(args == null ? {} : args);
            return JSON.parse(UTF8ToString(_gloop_query()));
        };
    });
    // clang-format on
#endif
    return true;
}();

StaticReset s_reset{&PageQueries::Reset};

}  // namespace

// A name already in use gets the new answer, built-in ones included.
void PageQueries::Register(const std::string& name, Answer answer) {
    Answers()[name] = std::move(answer);
}

void PageQueries::Unregister(const std::string& name) {
    Answers().erase(name);
}

std::vector<std::string> PageQueries::Names() {
    std::vector<std::string> names;
    for (const auto& [name, answer] : Answers())
        names.push_back(name);
    return names;
}

// Replies with {"ok": true, "value": ...} or {"ok": false, "error": ...}. Empty `args` reaches the
// answer as JSON null, so an answer must check the type before looking up a field.
std::string PageQueries::Ask(const std::string& name, const std::string& args) {
    const auto fail = [](const std::string& why) {
        return Json{{"ok", false}, {"error", why}}.dump();
    };
    const auto it = Answers().find(name);
    if (it == Answers().end()) return fail("no query named \"" + name + "\"");
    Json parsed;
    if (!args.empty()) {
        // With exceptions switched off, bad text comes back as a discarded value.
        parsed = Json::parse(args, nullptr, false);
        if (parsed.is_discarded()) return fail("the arguments of \"" + name + "\" are not JSON");
    }
    try {
        // Replaced invalid UTF-8 (a name the game read from a file) keeps
        // the page's JSON.parse working.
        return Json{{"ok", true}, {"value", it->second(parsed)}}.dump(
            -1, ' ', false, Json::error_handler_t::replace);
    } catch (const std::exception& e) {
        return fail("\"" + name + "\" failed: " + e.what());
    }
}

PageQueries::Layout PageQueries::CurrentLayout() {
    Layout l;
    l.pixels = Vector2(Screen::width, Screen::height);
#ifdef __EMSCRIPTEN__
    l.css.x =
        static_cast<float>(EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().width; }));
    l.css.y =
        static_cast<float>(EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().height; }));
#else
    l.css = S().pageSize;
#endif
    // Without a usable page size, one page unit counts as one pixel, so ScreenToPage still gives
    // meaningful positions.
    if (l.css.x <= 0 || l.css.y <= 0) l.css = l.pixels;
    return l;
}

// Read only outside the browser, where there is no canvas to measure.
void PageQueries::SetPageSize(const Vector2& css) {
    S().pageSize = css;
}

// Scales to page units and flips y, as the page counts down from the top. With 1080x1920 pixels
// shown at 540x960, (270, 480) becomes (135, 720).
Vector2 PageQueries::ScreenToPage(const Vector2& screen, const Layout& layout) {
    const Vector2 pixels = glm::max(layout.pixels, Vector2(1));
    return Vector2(screen.x * layout.css.x / pixels.x,
                   (pixels.y - screen.y) * layout.css.y / pixels.y);
}

void PageQueries::AddFrameTime(double frameSeconds, double renderSeconds) {
    State& s = S();
    // The ring gets its full size at the first frame, so the unfilled slots hold zeros; FrameTimes
    // stays clear of them by capping at `count`.
    if (s.frames.size() < kFrameTimes) s.frames.resize(kFrameTimes);
    s.frames[s.next] = FrameTime{frameSeconds, renderSeconds};
    s.next = (s.next + 1) % kFrameTimes;
    ++s.count;
}

// The registered answers stay: s_builtIn runs only once, so built-in ones cleared here would not
// come back.
void PageQueries::Reset() {
    S() = State{};
}

}  // namespace platform

#ifdef __EMSCRIPTEN__
// Called by Module.gloopQuery above, with its name and arguments in Module.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gloop_query() {
    const auto read = [](int which) {
        // One byte more than the text, for the terminator stringToUTF8 writes; it is trimmed off
        // below. "page" takes 5 bytes and ends up 4 long.
        const int size = EM_ASM_INT(
            { return lengthBytesUTF8($0 ? Module.gloopQueryArgs : Module.gloopQueryName) + 1; },
            which);
        std::string text(static_cast<size_t>(size), '\0');
        EM_ASM({ stringToUTF8($0 ? Module.gloopQueryArgs : Module.gloopQueryName, $1, $2); }, which,
               text.data(), size);
        text.resize(static_cast<size_t>(size - 1));
        return text;
    };
    // Static, so the returned pointer outlives the call; the next query overwrites the text, so
    // the caller must copy it before then.
    static std::string answer;
    answer = platform::PageQueries::Ask(read(0), read(1));
    return answer.c_str();
}
#endif
