// The panels' own input: what the window hands on reaches their ImGui
// context, which is current only while they are built.

#include "editor/EditorPanels.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <vector>

namespace {

TEST(EditorPanelsTest, TypedTextReachesThePanelsForTheFocusedField) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<ImWchar> characters;
    };
    const Case cases[] = {
        {"nothing typed", "", {}},
        {"letters", "Wall", {'W', 'a', 'l', 'l'}},
        {"UTF-8 of two and three bytes", "\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},
    };
    editor::EditorPanels panels({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImGuiContext* outer = ImGui::GetCurrentContext();
        editor::PanelInput in;
        in.text = c.text;
        panels.Begin(in);
        const ImVector<ImWchar>& queue = ImGui::GetIO().InputQueueCharacters;
        EXPECT_EQ(std::vector<ImWchar>(queue.begin(), queue.end()), c.characters);
        EXPECT_EQ(ImGui::GetCurrentContext(), panels.context());
        panels.End();
        EXPECT_EQ(ImGui::GetCurrentContext(), outer);
    }
}

}  // namespace
