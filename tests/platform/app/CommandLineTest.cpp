// The command line: which options each command takes and where, the numbers
// and folders it checks, and the scene, window and screenshot options.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "support/TestSupport.h"

using platform::CommandLine;

namespace {

// One parse, with what it printed.
struct Parsed {
    // Holds the result together with the two values Parse hands back by reference. When exit is
    // true the program should stop with code, which is 0 after help and 2 after a refusal.
    CommandLine cli;
    bool exit = false;
    int code = 0;
    std::string out, err;
};

Parsed Parse(std::vector<std::string> args) {
    // The program's name takes the first place, as in a real argv, so callers list only what
    // follows it.
    args.insert(args.begin(), "gloop");
    // The pointers lead into the strings of args, which is this function's own copy. Nothing may
    // be added to args once they are taken, or the strings could move and leave the pointers
    // dangling.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    Parsed p;
    std::ostringstream out, err;
    // Both streams are local, so help and refusals land in the result and not on the test's own
    // output.
    p.cli =
        CommandLine::Parse(static_cast<int>(argv.size()), argv.data(), p.code, p.exit, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

// Spells a row the way it would be typed, such as "gloop --frames 0", so that a failure inside a
// table says which row it came from.
std::string Label(const std::vector<std::string>& args) {
    std::string s = "gloop";
    for (const std::string& a : args)
        s += " " + a;
    return s;
}

// An existing content folder, set by the build. Rows that pass no --content expect this same
// folder, so it is also the default in these tests.
const std::string kContent = GLOOP_TEST_CONTENT_DIR;

TEST(CommandLineTest, SceneAndScreenshotOptions) {
    struct Case {
        std::vector<std::string> args;
        bool exit;
        int frames;
        std::string screenshot;
        // Only one row names a scene; the others leave this member out and so expect an empty one.
        std::string scene = "";
    };
    const Case cases[] = {
        {{}, false, 0, ""},
        // One frame unless told otherwise.
        {{"--screenshot", "a.png"}, false, 1, "a.png"},
        {{"--screenshot", "a.png", "--frames", "30"}, false, 30, "a.png"},
        {{"--scene", "Showcase", "--screenshot", "a.png"}, false, 1, "a.png", "Showcase"},
        // A replay runs to its recording's end (frames 0) and is pictured there.
        {{"--replay", "run.json", "--screenshot", "a.png"}, false, 0, "a.png"},
        {{"--replay", "run.json", "--screenshot", "a.png", "--frames", "10"}, false, 10, "a.png"},
        // No GL without a window.
        {{"--screenshot", "a.png", "--headless"}, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.exit, c.exit);
        // For a refused row only the exit and its code count; its frames and screenshot are not
        // compared.
        if (c.exit) {
            EXPECT_EQ(p.code, 2);
            continue;
        }
        EXPECT_EQ(p.cli.frames, c.frames);
        EXPECT_EQ(p.cli.screenshot.string(), c.screenshot);
        EXPECT_EQ(p.cli.scene, c.scene);
        // The one row with --headless is refused above, so each row that gets here must have kept
        // its window.
        EXPECT_FALSE(p.cli.headless);
    }
}

TEST(CommandLineTest, EachCommandTakesItsOptionsBeforeOrAfterItsName) {
    using Command = CommandLine::Command;
    struct Case {
        std::vector<std::string> args;
        Command command;
        // The members from here on have defaults that mean "not given", so a row can stop at the
        // last option it uses.
        std::string dataDir = "";
        uint64_t seed = 0;
        std::string level = "";
        std::string html = "";
    };
    // An option typed before the command's name has to end up in the same field as one typed after
    // it, so most commands appear here in both orders with the same expected values.
    const Case cases[] = {
        // verify-levels: content, data folder and seed, on either side.
        {{"verify-levels", "--data-dir", "saves"}, Command::VerifyLevels, "saves"},
        {{"--data-dir", "saves", "verify-levels"}, Command::VerifyLevels, "saves"},
        {{"--seed", "9", "verify-levels", "--level", "Level03", "--content", kContent, "--data-dir",
          "saves"},
         Command::VerifyLevels,
         "saves",
         9,
         "Level03"},
        {{"verify-levels", "--level", "Level03", "--seed", "7"},
         Command::VerifyLevels,
         "",
         7,
         "Level03"},
        // report: the data folder to read and the page to write, on either side.
        {{"report"}, Command::Report},
        {{"report", "--data-dir", "runs", "--html", "r.html"},
         Command::Report,
         "runs",
         0,
         "",
         "r.html"},
        {{"--html", "r.html", "--data-dir", "runs", "report"},
         Command::Report,
         "runs",
         0,
         "",
         "r.html"},
        // validate: the content folder.
        {{"validate", "--content", kContent}, Command::Validate},
        {{"--content", kContent, "validate"}, Command::Validate},
        // The game itself.
        {{"--seed", "5", "--headless", "--data-dir", "saves", "--content", kContent},
         Command::Play,
         "saves",
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        // A refused row ends the test here and prints the reason, since the fields below would
        // mean nothing.
        ASSERT_FALSE(p.exit) << p.err;
        EXPECT_EQ(p.cli.command, c.command);
        // This holds for rows without --content too, because the default folder is the same one.
        EXPECT_EQ(p.cli.contentDir.string(), kContent);
        EXPECT_EQ(p.cli.dataDir.string(), c.dataDir);
        EXPECT_EQ(p.cli.seed, c.seed);
        // The options --level and --html fill the fields verifyLevel and reportHtml, and rows
        // without them expect both to be empty.
        EXPECT_EQ(p.cli.verifyLevel, c.level);
        EXPECT_EQ(p.cli.reportHtml.string(), c.html);
    }
}

TEST(CommandLineTest, AnOptionOfAnotherCommandIsRefusedByName) {
    struct Case {
        std::vector<std::string> args;
        // The whole line is compared, with its "gloop: " prefix and newline. It names the refused
        // option, the command it was given to and the commands that do take it.
        std::string message;
    };
    // The commands that take an option are listed in a fixed order: the game, verify-levels,
    // report, edit. Two are joined by "and"; with more, commas come before the last "and". The
    // game has no command name and appears as plain `gloop`. Adding an option to another command
    // changes these sentences, so the rows must change with it.
    const Case cases[] = {
        // After the command's name...
        {{"validate", "--data-dir", "saves"},
         "gloop: --data-dir is not an option of `gloop validate`, only of `gloop`, `gloop "
         "verify-levels`, `gloop report` and `gloop edit`\n"},
        {{"report", "--seed", "3"},
         "gloop: --seed is not an option of `gloop report`, only of `gloop`, `gloop "
         "verify-levels` and `gloop edit`\n"},
        {{"report", "--headless"},
         "gloop: --headless is not an option of `gloop report`, only of `gloop`\n"},
        // The page is the report's alone.
        {{"--html", "r.html"},
         "gloop: --html is not an option of `gloop`, only of `gloop report`\n"},
        {{"verify-levels", "--html", "r.html"},
         "gloop: --html is not an option of `gloop verify-levels`, only of `gloop report`\n"},
        {{"verify-levels", "--frames", "3"},
         "gloop: --frames is not an option of `gloop verify-levels`, only of `gloop` and `gloop "
         "edit`\n"},
        {{"verify-levels", "--headless"},
         "gloop: --headless is not an option of `gloop verify-levels`, only of `gloop`\n"},
        // ... or before it.
        {{"--screenshot", "a.png", "validate"},
         "gloop: --screenshot is not an option of `gloop validate`, only of `gloop` and `gloop "
         "edit`\n"},
        {{"--seed", "3", "validate"},
         "gloop: --seed is not an option of `gloop validate`, only of `gloop`, `gloop "
         "verify-levels` and `gloop edit`\n"},
        // The game does not take verify-levels' own options.
        {{"--level", "Level01"},
         "gloop: --level is not an option of `gloop`, only of `gloop verify-levels`\n"},
        {{"--pictures", "shots"},
         "gloop: --pictures is not an option of `gloop`, only of `gloop verify-levels`\n"},
        // Only a playing run makes sound to record.
        {{"verify-levels", "--record-audio", "a.wav"},
         "gloop: --record-audio is not an option of `gloop verify-levels`, only of `gloop`\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        EXPECT_TRUE(p.exit);
        // A refusal has the code 2, which tells it apart from help, which also exits but with 0.
        EXPECT_EQ(p.code, 2);
        EXPECT_EQ(p.err, c.message);
    }
    // What no command knows is still CLI11's to say.
    const Parsed unknown = Parse({"validate", "--nonsense"});
    EXPECT_TRUE(unknown.exit);
    EXPECT_EQ(unknown.code, 2);
    // The wording belongs to the library, so only the option's name is looked for in it.
    EXPECT_NE(unknown.err.find("--nonsense"), std::string::npos) << unknown.err;
}

TEST(CommandLineTest, EditTakesALevelAndTheWindowsOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string level;    // the level to open ("" for a new one)
        std::string refusal;  // empty: accepted
    };
    // The level is a bare word after the command and not an option. That is why --level is refused
    // here even though edit opens a level.
    const Case cases[] = {
        // No name: a new level; a name: that level.
        {{"edit"}, "", ""},
        {{"edit", "Level05"}, "Level05", ""},
        // The window's options, before or after the name.
        {{"edit", "Level05", "--window", "1280x900", "--frames", "3"}, "Level05", ""},
        {{"--screenshot", "e.png", "edit", "Level07"}, "Level07", ""},
        // An editor always has a window, and it verifies nothing.
        {{"edit", "--headless"},
         "",
         "--headless is not an option of `gloop edit`, only of `gloop`"},
        {{"edit", "--level", "Level01"},
         "",
         "--level is not an option of `gloop edit`, only of `gloop verify-levels`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        // An empty refusal marks a row that must be accepted. For a refused row the level is not
        // compared.
        if (c.refusal.empty()) {
            ASSERT_FALSE(p.exit) << p.err;
            EXPECT_EQ(p.cli.command, platform::CommandLine::Command::Edit);
            EXPECT_EQ(p.cli.editLevel, c.level);
        } else {
            EXPECT_TRUE(p.exit);
            EXPECT_EQ(p.code, 2);
            // The prefix and the newline are added here so that the rows hold only the sentence
            // itself.
            EXPECT_EQ(p.err, "gloop: " + c.refusal + "\n");
        }
    }
}

TEST(CommandLineTest, HelpListsOnlyTheCommandsOwnOptions) {
    const Parsed verify = Parse({"verify-levels", "--help"});
    // Help counts as an exit because nothing is left to run, but it is a success, and its text
    // goes to out.
    EXPECT_TRUE(verify.exit);
    EXPECT_EQ(verify.code, 0);
    for (const char* own : {"--content", "--data-dir", "--seed", "--level", "--pictures"})
        EXPECT_NE(verify.out.find(own), std::string::npos) << own;
    // These belong to the game, so their absence shows that the command's help does not carry over
    // the options of the level above it.
    for (const char* other : {"--screenshot", "--frames", "--headless", "--replay"})
        EXPECT_EQ(verify.out.find(other), std::string::npos) << other;
    const Parsed play = Parse({"--help"});
    EXPECT_EQ(play.code, 0);
    EXPECT_NE(play.out.find("--replay"), std::string::npos);
    // The same check the other way round: --pictures belongs to verify-levels and must not show up
    // in the game's help.
    EXPECT_EQ(play.out.find("--pictures"), std::string::npos);
}

TEST(CommandLineTest, NumbersAreCheckedAndExplained) {
    // The start of the message; each refused row adds the text exactly as it was typed, in quotes.
    // An empty value therefore shows as a pair of quotes with nothing between them.
    const std::string frames =
        "--frames must be 0 (until quit) or a positive number of frames, not ";
    const std::string seed = "--seed must be a whole number from 0 to 18446744073709551615, not ";
    struct Case {
        std::vector<std::string> args;
        std::string refusal;  // empty: accepted
        // Rows that set only one of the two numbers expect the other to stay 0.
        int frames = 0;
        uint64_t seed = 0;
    };
    // Both ranges are tried at their last value and one past it: 2147483647 passes and 2147483648
    // does not, and likewise for the seed at 18446744073709551615. A seed of -1 must be refused,
    // not wrapped round to that largest value. Text that only begins with a number, such as 12abc,
    // is refused as a whole instead of being read as 12, and 0x10 is not taken as hexadecimal.
    const Case cases[] = {
        // Frames: 0 up to the largest int.
        {{"--frames", "0"}, ""},
        {{"--frames", "120"}, "", 120},
        {{"--frames", "2147483647"}, "", 2147483647},
        {{"--frames", "-1"}, frames + "\"-1\""},
        {{"--frames", "2147483648"}, frames + "\"2147483648\""},
        {{"--frames", "1.5"}, frames + "\"1.5\""},
        {{"--frames", "ten"}, frames + "\"ten\""},
        {{"--frames", "12abc"}, frames + "\"12abc\""},
        {{"--frames", ""}, frames + "\"\""},
        // Seeds: the whole unsigned 64-bit range, nothing outside it.
        {{"--seed", "18446744073709551615"}, "", 0, 18446744073709551615ull},
        {{"--seed", "-1"}, seed + "\"-1\""},
        {{"--seed", "18446744073709551616"}, seed + "\"18446744073709551616\""},
        {{"--seed", "0x10"}, seed + "\"0x10\""},
        {{"verify-levels", "--seed", "-3"}, seed + "\"-3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        if (c.refusal.empty()) {
            ASSERT_FALSE(p.exit) << p.err;
            EXPECT_EQ(p.cli.frames, c.frames);
            // Both numbers are compared in every accepted row, so a value stored in the wrong
            // field would show.
            EXPECT_EQ(p.cli.seed, c.seed);
        } else {
            EXPECT_TRUE(p.exit);
            EXPECT_EQ(p.code, 2);
            EXPECT_EQ(p.err, "gloop: " + c.refusal + "\n");
        }
    }
}

TEST(CommandLineTest, FoldersThatAreNotThereAreSaidInWords) {
    testing_support::TempDir dir;
    // The folder is there but has no project.json, which must give a different message from a
    // folder that does not exist.
    dir.Write("empty/readme.txt", "not content");
    // A plain file with a folder's name, to be passed as the data folder.
    dir.Write("saves", "a file");
    const std::string empty = (dir.path() / "empty").string();
    const std::string file = (dir.path() / "saves").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The rows are built in a loop because each command must give the same messages. Three
    // commands with two content mistakes each, and the data folder mistake for two of them, make
    // eight rows.
    std::vector<Case> cases;
    // The game, validate and verify-levels alike.
    for (std::vector<std::string> command :
         {std::vector<std::string>{}, std::vector<std::string>{"validate"},
          std::vector<std::string>{"verify-levels"}}) {
        // Puts the command's own words in front of the options. For the game there are none, so
        // the options stay as they are. The argument is a copy, so the caller's list is untouched.
        auto with = [&](std::vector<std::string> args) {
            args.insert(args.begin(), command.begin(), command.end());
            return args;
        };
        cases.push_back(
            {with({"--content", "/nonexistent"}), "gloop: no content folder at /nonexistent\n"});
        cases.push_back({with({"--content", empty}),
                         "gloop: " + empty + " is not a content folder: it has no project.json\n"});
        // validate does not take --data-dir and would refuse the option itself before its folder
        // mattered.
        if (!command.empty() && command[0] == "validate") continue;
        cases.push_back({with({"--data-dir", file}),
                         "gloop: --data-dir " + file + " is a file, not a folder\n"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        EXPECT_TRUE(p.exit);
        EXPECT_EQ(p.code, 2);
        EXPECT_EQ(p.err, c.message);
    }
    // A data folder that does not exist yet is made by the run.
    const Parsed fresh = Parse({"--data-dir", (dir.path() / "new").string()});
    // Only parsing happens here, so it is enough that a missing data folder is not refused, unlike
    // a missing content folder.
    EXPECT_FALSE(fresh.exit) << fresh.err;
}

}  // namespace

namespace {

TEST(CommandLineTest, WindowSizeAndStatsReadout) {
    // The start of the message, completed in each row by the quoted text that was typed.
    const std::string window =
        "--window must be WIDTHxHEIGHT in pixels, each from 64 to 8192 "
        "(e.g. 960x540), not ";
    struct Case {
        std::vector<std::string> args;
        std::string refusal;  // empty: accepted
        // The size expected when --window is not given: 540 wide and 960 high.
        int width = 540, height = 960;
        bool stats = false;
    };
    // Both limits are allowed, so 64x8192 passes while 63 and 8193, one step outside, are refused.
    // A third number or a missing height is refused too, not ignored.
    const Case cases[] = {
        // Portrait by default; any size in range, either letter case.
        {{}, ""},
        {{"--window", "960x540"}, "", 960, 540},
        {{"--window", "400X960", "--stats"}, "", 400, 960, true},
        {{"--stats"}, "", 540, 960, true},
        {{"--window", "64x8192"}, "", 64, 8192},
        // verify-levels draws its pictures in a window of that size too.
        {{"verify-levels", "--window", "400x960"}, "", 400, 960},
        // Out of range, not two numbers, or a missing side.
        {{"--window", "63x960"}, window + "\"63x960\""},
        {{"--window", "540x8193"}, window + "\"540x8193\""},
        {{"--window", "540"}, window + "\"540\""},
        {{"--window", "540x"}, window + "\"540x\""},
        {{"--window", "-540x960"}, window + "\"-540x960\""},
        {{"--window", "540x960x2"}, window + "\"540x960x2\""},
        // Both need a window: not options of the content checks.
        {{"verify-levels", "--stats"},
         "--stats is not an option of `gloop verify-levels`, only of `gloop`"},
        {{"validate", "--window", "960x540"},
         "--window is not an option of `gloop validate`, only of `gloop`, `gloop "
         "verify-levels` and `gloop edit`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        if (c.refusal.empty()) {
            ASSERT_FALSE(p.exit) << p.err;
            EXPECT_EQ(p.cli.windowWidth, c.width);
            EXPECT_EQ(p.cli.windowHeight, c.height);
            EXPECT_EQ(p.cli.stats, c.stats);
            // The flags stay apart.
            EXPECT_FALSE(p.cli.headless);
        } else {
            EXPECT_TRUE(p.exit);
            // A bad size and an option given to the wrong command end with the same code; the
            // exact message below tells them apart.
            EXPECT_EQ(p.code, 2);
            EXPECT_EQ(p.err, "gloop: " + c.refusal + "\n");
        }
    }
}

TEST(CommandLineTest, SmoothingWays) {
    struct Case {
        std::vector<std::string> args;
        // An empty string can stand for a refusal because accepted rows have a name here, "auto"
        // when the option is left out.
        std::string smoothing;  // empty: refused
    };
    // Names must match in letter case, so "Edges" is refused while "edges" passes. The window size
    // is different, where either x will do.
    const Case cases[] = {
        // Chosen by the frame rate unless named.
        {{}, "auto"},
        {{"--smoothing", "auto"}, "auto"},
        {{"--smoothing", "msaa2"}, "msaa2"},
        {{"--smoothing", "msaa4"}, "msaa4"},
        {{"--smoothing", "edges"}, "edges"},
        {{"--smoothing", "soft"}, "soft"},
        {{"--smoothing", "off"}, "off"},
        // Unknown ways, and a play option the content checks have no use for.
        {{"--smoothing", "msaa8"}, ""},
        {{"--smoothing", "Edges"}, ""},
        {{"verify-levels", "--smoothing", "off"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        if (c.smoothing.empty()) {
            EXPECT_TRUE(p.exit);
            EXPECT_EQ(p.code, 2);
            // The refused rows fail for different reasons, an unknown value or a command without
            // the option. Only the option's name is common to both messages, so that is all this
            // looks for.
            EXPECT_NE(p.err.find("--smoothing"), std::string::npos) << p.err;
        } else {
            ASSERT_FALSE(p.exit) << p.err;
            // The choice is kept as the word that was typed; "auto" stays "auto" here and is not
            // yet turned into one of the others.
            EXPECT_EQ(p.cli.smoothing, c.smoothing);
        }
    }
}

}  // namespace

namespace {

TEST(CommandLineTest, FormatTakesTheContentFolderAndCheck) {
    using Command = CommandLine::Command;
    struct Case {
        std::vector<std::string> args;
        std::string refusal;  // empty: accepted
        bool check = false;
    };
    // Most refusals here concern an option's owner, but the last is about a folder: fmt checks its
    // content folder while parsing, as the game, validate and verify-levels do.
    const Case cases[] = {
        // On either side of the name, in any order.
        {{"fmt"}, ""},
        {{"fmt", "--check"}, "", true},
        {{"--check", "fmt"}, "", true},
        {{"fmt", "--content", kContent, "--check"}, "", true},
        {{"--content", kContent, "fmt"}, ""},
        // --check is fmt's alone; fmt reads content and nothing else.
        {{"--check"}, "--check is not an option of `gloop`, only of `gloop fmt`"},
        {{"validate", "--check"},
         "--check is not an option of `gloop validate`, only of `gloop fmt`"},
        {{"fmt", "--data-dir", "saves"},
         "--data-dir is not an option of `gloop fmt`, only of `gloop`, `gloop verify-levels`, "
         "`gloop report` and `gloop edit`"},
        {{"fmt", "--content", "/nonexistent"}, "no content folder at /nonexistent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Label(c.args));
        const Parsed p = Parse(c.args);
        if (c.refusal.empty()) {
            ASSERT_FALSE(p.exit) << p.err;
            EXPECT_EQ(p.cli.command, Command::Format);
            EXPECT_EQ(p.cli.check, c.check);
            // Rows without --content get the default folder, which is this same one.
            EXPECT_EQ(p.cli.contentDir.string(), kContent);
        } else {
            EXPECT_TRUE(p.exit);
            EXPECT_EQ(p.code, 2);
            EXPECT_EQ(p.err, "gloop: " + c.refusal + "\n");
        }
    }
    // Its help lists its own options only.
    const Parsed help = Parse({"fmt", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--check"), std::string::npos);
    // The game's --seed stands for the options that fmt does not take.
    EXPECT_EQ(help.out.find("--seed"), std::string::npos);
}

}  // namespace
