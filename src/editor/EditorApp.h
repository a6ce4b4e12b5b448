#pragma once
// `gloop edit [LEVEL]`: the editor's window over the running game.

namespace platform {
struct CommandLine;
}

namespace editor {

// Opens the level (a catalogue name, or a new one when none is given) in the
// editor; runs until the window closes or --frames ran out.
int RunEditor(const platform::CommandLine& cli);

}  // namespace editor
