// The text typed into the window (SDL's text input, after the keyboard
// layout and any composing) is handed on per poll, for text fields.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/RenderFixture.h"

namespace {

class WindowTextTest : public render_test::RenderFixture {};

TEST_F(WindowTextTest, EachPollHandsOnTheTextTypedSinceTheLast) {
    struct Case {
        const char* what;
        std::vector<const char*> typed;  // one text input event each
        std::string text;
    };
    const Case cases[] = {
        {"a key", {"a"}, "a"},
        // Two-byte and three-byte characters, in the order typed.
        {"several in one frame", {"W", "\xC3\xA9", "\xE2\x82\xAC"}, "W\xC3\xA9\xE2\x82\xAC"},
        {"nothing typed: nothing kept from before", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : c.typed) {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            SDL_strlcpy(e.text.text, t, sizeof e.text.text);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        window->PollEvents();
        EXPECT_EQ(window->typedText(), c.text);
    }
}

}  // namespace
