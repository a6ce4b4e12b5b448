// Damaged and odd save files never stop the game and never cost a save. Each
// row puts one into a fresh data folder, starts the real game binary headless
// on it, and checks that the game ran and what became of the file.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "persistence/Data.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/core/StaticState.h"
#include "platform/storage/DataDirectory.h"
#include "platform/storage/SaveSerializer.h"
#include "platform/storage/StoredSettings.h"
#include "platform/storage/TempFolder.h"

extern char** environ;

namespace {

// The number of levels the shipped game settings declare.
int ShippedLevelCount() {
    std::ifstream in(std::string(GLOOP_TEST_CONTENT_DIR) + "/assets/GameSettings.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<platform::Json> settings = platform::ParseJson(text, error);
    return settings && settings->is_object() ? settings->value("totalLevels", 0) : 0;
}

namespace fs = std::filesystem;
using storage_test::ReadBytes;
using storage_test::WriteBytes;

// The files a run can leave in the data folder: the level progress (the
// only record the game saves, after each win) and the stored settings.
enum class SaveFile { Progress, Settings };

const char* NameOf(SaveFile f) {
    return f == SaveFile::Progress ? "data/data.DataLevelsData.json.json" : "settings.json";
}

// What the file is turned into.
enum class Shape {
    Bytes,     // a file holding `bytes`
    Padded,    // `bytes` and then 100 MB of spaces: still JSON, but far over the size limit
    Folder,    // a folder of that name, holding one file with `bytes`
    LinkLoop,  // a symbolic link to itself
    NoAccess,  // a file holding `bytes` that nobody may read (meaningless for root)
};

// What the game must do with it.
enum class Expect {
    SetAside,  // refused: moved to "<name>.damaged" as it was, and named in the log
    Kept,      // a good save: left where it is, not called damaged
    NotLost,   // the start may leave it or set it aside, but it keeps every byte
};

struct Case {
    const char* what;
    SaveFile file;
    Shape shape;
    std::string bytes;
    Expect expect;
};

constexpr size_t kPadding = 100u << 20;
constexpr int kNesting = 100000;
const char* const kProgressKey = "LevelsData.json";

// {"LevelsData.json": {<fields>}}<after>
std::string Record(const std::string& fields, const std::string& after = "") {
    return std::string(R"({"LevelsData.json": {)") + fields + "}" + after + "}";
}
const std::string kGoodFields = R"("idLevel": 3, "playerLevel": 4, "randomLevels": false)";

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// ---- the game as a subprocess ------------------------------------------------

// One headless start of the game binary on a data folder.
class GameRun {
public:
    explicit GameRun(const fs::path& dataDir) {
        std::vector<std::string> args = {GLOOP_BINARY, "--headless", "--frames",
                                         "90",         "--data-dir", dataDir.string()};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The log file is what is read; the echo on stderr would only clutter the output.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameRun() {
        if (!running()) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // True once the game has ended (or never started); kills it past the deadline.
    bool Poll() {
        if (!running()) return true;
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
            finished_ = true;
        } else if (std::chrono::steady_clock::now() > deadline_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return !running();
    }
    bool Clean() const { return finished_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }
    std::string Describe() const {
        if (!finished_) return "did not start or finish";
        if (WIFEXITED(status_)) return "exit code " + std::to_string(WEXITSTATUS(status_));
        if (WIFSIGNALED(status_)) return "signal " + std::to_string(WTERMSIG(status_));
        return "unknown end";
    }

private:
    bool running() const { return pid_ > 0 && !finished_; }

    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = 0;
    const std::chrono::steady_clock::time_point deadline_ =
        std::chrono::steady_clock::now() + std::chrono::seconds(120);
};

// ---- making and recognising the damage ---------------------------------------

void MakeDamage(const Case& c, const fs::path& file) {
    fs::create_directories(file.parent_path());
    switch (c.shape) {
        case Shape::Bytes:
            WriteBytes(file, c.bytes);
            break;
        case Shape::Padded: {
            std::ofstream out(file, std::ios::binary);
            out << c.bytes;
            const std::string spaces(1u << 20, ' ');
            for (size_t n = 0; n < kPadding; n += spaces.size())
                out << spaces;
            break;
        }
        case Shape::Folder:
            WriteBytes(file / "inside.json", c.bytes);
            break;
        case Shape::LinkLoop:
            fs::create_symlink(file.filename(), file);
            break;
        case Shape::NoAccess:
            WriteBytes(file, c.bytes);
            fs::permissions(file, fs::perms::none);
            break;
    }
}

bool PaddedIsIntact(const fs::path& file, const std::string& head) {
    std::error_code ec;
    if (fs::file_size(file, ec) != head.size() + kPadding || ec) return false;
    std::ifstream in(file, std::ios::binary);
    std::string chunk(head.size(), '\0');
    if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || chunk != head)
        return false;
    chunk.resize(1u << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        if (chunk.find_first_not_of(' ') < static_cast<size_t>(in.gcount())) return false;
    }
    return true;
}

// Whether `path` is still the thing the row made as `made`, byte for byte.
bool IsTheDamage(const Case& c, const fs::path& path, const fs::path& made) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return false;
    switch (c.shape) {
        case Shape::Bytes:
            return fs::is_regular_file(status) && ReadBytes(path) == c.bytes;
        case Shape::Padded:
            return fs::is_regular_file(status) && PaddedIsIntact(path, c.bytes);
        case Shape::Folder:
            return fs::is_directory(status) && ReadBytes(path / "inside.json") == c.bytes;
        case Shape::LinkLoop:
            return fs::is_symlink(status) && fs::read_symlink(path, ec) == made.filename();
        case Shape::NoAccess:
            if (!fs::is_regular_file(status)) return false;
            fs::permissions(path, fs::perms::owner_read, fs::perm_options::add, ec);
            return ReadBytes(path) == c.bytes;
    }
    return false;
}

// "<name>.damaged" and "<name>.damaged.N" beside `file`.
std::vector<fs::path> SetAsideCopies(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".damaged";
    for (const fs::directory_entry& e : fs::directory_iterator(file.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name == prefix || name.rfind(prefix + ".", 0) == 0) found.push_back(e.path());
    }
    return found;
}

// The log's error lines that name `file`.
std::vector<std::string> ErrorsNaming(const fs::path& log, const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadBytes(log));
    for (std::string line; std::getline(in, line);) {
        // "<time> error: <text>"
        if (line.find(" error: ") != std::string::npos &&
            line.find(file.string()) != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// A kept progress save must also be used: the game's loader gives the
// stored fields, and the authored defaults (data::Data's) for absent ones.
void ExpectProgressRead(const fs::path& file, const std::string& bytes) {
    const platform::Json stored = platform::Json::parse(bytes)[kProgressKey];
    const data::Data defaults;
    platform::Log::Capture quiet;
    const data::Data loaded = platform::SaveSerializer::Load(kProgressKey, file, defaults);
    EXPECT_EQ(loaded.idLevel, stored.value("idLevel", defaults.idLevel));
    EXPECT_EQ(loaded.playerLevel, stored.value("playerLevel", defaults.playerLevel));
    EXPECT_EQ(loaded.randomLevels, stored.value("randomLevels", defaults.randomLevels));
}

// The game's run and what became of the file the row damaged.
void CheckWhatBecameOfIt(const Case& c, const fs::path& dataDir, const fs::path& file,
                         const GameRun& game) {
    EXPECT_TRUE(game.Clean()) << "the game: " << game.Describe();
    const std::vector<fs::path> aside = SetAsideCopies(file);
    const std::vector<std::string> named = ErrorsNaming(dataDir / "gloop.log", file);
    const bool inPlace = IsTheDamage(c, file, file);
    const bool movedAside = aside.size() == 1 && IsTheDamage(c, aside[0], file);
    EXPECT_LE(aside.size(), 1u) << "one damaged file, one copy set aside";
    switch (c.expect) {
        case Expect::SetAside:
            EXPECT_TRUE(movedAside) << "not set aside as it was";
            EXPECT_FALSE(named.empty()) << "the log does not name " << file.string();
            break;
        case Expect::Kept:
            EXPECT_TRUE(inPlace) << "not left as it was";
            EXPECT_TRUE(aside.empty()) << "set aside as " << aside[0].filename().string();
            for (const std::string& line : named)
                EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
            if (c.file == SaveFile::Progress && inPlace) ExpectProgressRead(file, c.bytes);
            break;
        case Expect::NotLost:
            EXPECT_TRUE(inPlace || movedAside) << "its bytes are gone";
            if (movedAside) {
                EXPECT_FALSE(named.empty()) << "set aside silently: the log does not name it";
            }
            break;
    }
}

// ---- the real saves, as the game writes them ------------------------------

class DamagedSavesTest : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticState::ResetAll(); }
    void TearDown() override { platform::StaticState::ResetAll(); }

    // Level 4 (catalogue entry 3) reached, written by the game's own serialiser.
    static std::string RealProgressSave() {
        storage_test::TempFolder temp;
        data::Data progress;
        progress.idLevel = 3;
        progress.playerLevel = 4;
        const fs::path file = temp.path() / "progress.json";
        EXPECT_TRUE(platform::SaveSerializer::Save(kProgressKey, progress, file));
        return ReadBytes(file);
    }

    static std::string RealSettingsSave() {
        storage_test::TempFolder temp;
        platform::DataDirectory::Set(temp.path());
        EXPECT_TRUE(platform::StoredSettings::SetInt("tutorial", 1));
        const std::string bytes = ReadBytes(platform::StoredSettings::FilePath());
        platform::StaticState::ResetAll();
        return bytes;
    }
};

TEST_F(DamagedSavesTest, TheGameStartsOnEveryDamagedSaveAndKeepsItsBytes) {
    const std::string save = RealProgressSave();
    const std::string settings = RealSettingsSave();
    ASSERT_GT(save.size(), 40u);
    ASSERT_EQ(save.substr(save.size() - 2), "}\n");
    const std::string withNul =
        save.substr(0, save.size() / 2) + '\0' + save.substr(save.size() / 2 + 1);
    const std::string bigNumber = "1" + std::string(9999, '0');
    // The first level index the shipped catalogue does not hold.
    const std::string pastCatalogue = std::to_string(ShippedLevelCount());

    using enum SaveFile;
    using enum Shape;
    using enum Expect;
    const Case cases[] = {
        // A real save cut short by a crash or a full disk.
        {"cut to its first byte", Progress, Bytes, save.substr(0, 1), SetAside},
        {"cut to a third", Progress, Bytes, save.substr(0, save.size() / 3), SetAside},
        {"cut in half", Progress, Bytes, save.substr(0, save.size() / 2), SetAside},
        {"cut before the closing brace", Progress, Bytes, save.substr(0, save.size() - 2),
         SetAside},
        {"settings cut in half", Settings, Bytes, settings.substr(0, settings.size() / 2), NotLost},
        // Losing only the final newline leaves a whole document.
        {"cut by its final newline", Progress, Bytes, save.substr(0, save.size() - 1), Kept},

        // Nothing, or nothing but layout.
        {"empty file", Progress, Bytes, "", SetAside},
        {"whitespace only", Progress, Bytes, " \n\t\r\n ", SetAside},
        {"settings empty", Settings, Bytes, "", NotLost},
        {"settings whitespace only", Settings, Bytes, "\n\n", NotLost},

        // The wrong kind of value.
        {"a text for idLevel", Progress, Bytes, Record(R"("idLevel": "3", "playerLevel": 4)"),
         SetAside},
        {"true for playerLevel", Progress, Bytes, Record(R"("idLevel": 3, "playerLevel": true)"),
         SetAside},
        {"a fraction for idLevel", Progress, Bytes, Record(R"("idLevel": 1.5, "playerLevel": 4)"),
         SetAside},
        {"null for idLevel", Progress, Bytes, Record(R"("idLevel": null, "playerLevel": 4)"),
         SetAside},
        {"a number for randomLevels", Progress, Bytes, Record(R"("idLevel": 3, "randomLevels": 1)"),
         SetAside},
        {"an array for the record", Progress, Bytes, R"({"LevelsData.json": [3, 4, false]})",
         SetAside},
        {"null for the record", Progress, Bytes, R"({"LevelsData.json": null})", SetAside},
        {"an array for the document", Progress, Bytes, "[" + save + "]", SetAside},
        {"a number for the document", Progress, Bytes, "4", SetAside},
        {"settings: a text for a value", Settings, Bytes, R"({"tutorial": "seen"})", NotLost},
        {"settings: an array for the document", Settings, Bytes, "[1]", NotLost},

        // Numbers no int holds, some beyond what a double holds.
        {"idLevel 1e400", Progress, Bytes, Record(R"("idLevel": 1e400, "playerLevel": 4)"),
         SetAside},
        {"playerLevel -1e400", Progress, Bytes, Record(R"("idLevel": 3, "playerLevel": -1e400)"),
         SetAside},
        {"playerLevel of 10,000 digits", Progress, Bytes,
         Record(R"("idLevel": 3, "playerLevel": )" + bigNumber), SetAside},
        {"idLevel 2147483648", Progress, Bytes,
         Record(R"("idLevel": 2147483648, "playerLevel": 4)"), SetAside},
        {"playerLevel -2147483649", Progress, Bytes,
         Record(R"("idLevel": 3, "playerLevel": -2147483649)"), SetAside},
        {"playerLevel 1e10", Progress, Bytes, Record(R"("idLevel": 3, "playerLevel": 1e10)"),
         SetAside},
        {"settings: 1e400", Settings, Bytes, R"({"tutorial": 1e400})", NotLost},
        {"settings: 2147483648", Settings, Bytes, R"({"tutorial": 2147483648})", NotLost},
        {"settings: 10,000 digits", Settings, Bytes, R"({"tutorial": )" + bigNumber + "}", NotLost},

        // Deep nesting: beside the record it is not the record's problem, but
        // reading it must not overflow the stack.
        {"100,000 levels under another key", Progress, Bytes,
         Record(kGoodFields, R"(, "deep": )" + Nested(kNesting)), NotLost},
        {"100,000 levels for idLevel", Progress, Bytes, Record(R"("idLevel": )" + Nested(kNesting)),
         SetAside},
        {"settings: 100,000 levels", Settings, Bytes,
         R"({"tutorial": 1, "deep": )" + Nested(kNesting) + "}", NotLost},

        // Bytes that are not text.
        {"invalid UTF-8 in a text", Progress, Bytes,
         Record(kGoodFields, ", \"name\": \"\xff\xfe\""), SetAside},
        {"invalid UTF-8 in a key", Progress, Bytes, Record(kGoodFields, ", \"\xc3\x28\": 1"),
         SetAside},
        {"an escaped lone surrogate", Progress, Bytes, Record(kGoodFields, R"(, "name": "\ud800")"),
         SetAside},
        {"a NUL inside", Progress, Bytes, withNul, SetAside},
        {"a NUL after the document", Progress, Bytes, save + '\0', SetAside},
        {"settings: a NUL inside", Settings, Bytes,
         settings.substr(0, 3) + '\0' + settings.substr(3), NotLost},

        // Not a file we can read.
        {"a folder in its place", Progress, Folder, save, SetAside},
        {"a symbolic link to itself", Progress, LinkLoop, "", SetAside},
        {"no permission to read", Progress, NoAccess, save, SetAside},
        {"settings: a folder in its place", Settings, Folder, settings, NotLost},
        {"settings: a symbolic link to itself", Settings, LinkLoop, "", NotLost},
        {"settings: no permission to read", Settings, NoAccess, settings, NotLost},
        {"100 MB", Progress, Padded, save, SetAside},

        // Good saves with more, or less, than this build writes.
        {"an unknown field (\"coins\": 7)", Progress, Bytes,
         Record(kGoodFields + R"(, "coins": 7)"), Kept},
        {"another record beside it", Progress, Bytes,
         Record(kGoodFields, R"(, "Other.json": {"x": 1})"), Kept},
        {"fields missing (an older save)", Progress, Bytes, Record(R"("idLevel": 3)"), Kept},
        {"an empty record", Progress, Bytes, Record(""), Kept},
        {"the real save", Progress, Bytes, save, Kept},
        {"settings: an unknown key", Settings, Bytes, R"({"tutorial": 1, "coins": 7})", Kept},

        // Progress out of the catalogue's range: refused where it is read (the
        // level is played from the start of the catalogue), the bytes kept aside.
        {"idLevel -1", Progress, Bytes, Record(R"("idLevel": -1, "playerLevel": 4)"), SetAside},
        {"idLevel one past the catalogue", Progress, Bytes,
         Record(R"("idLevel": )" + pastCatalogue + R"(, "playerLevel": 4)"), SetAside},
        {"idLevel -2147483648", Progress, Bytes,
         Record(R"("idLevel": -2147483648, "playerLevel": 4)"), SetAside},
        {"idLevel 2147483647", Progress, Bytes,
         Record(R"("idLevel": 2147483647, "playerLevel": 4)"), SetAside},
        {"idLevel -1, chosen at random", Progress, Bytes,
         Record(R"("idLevel": -1, "playerLevel": 4, "randomLevels": true)"), SetAside},
        {"idLevel one past the catalogue, chosen at random", Progress, Bytes,
         Record(R"("idLevel": )" + pastCatalogue + R"(, "playerLevel": 4, "randomLevels": true)"), SetAside},
        {"playerLevel -4", Progress, Bytes, Record(R"("idLevel": 3, "playerLevel": -4)"), SetAside},
        // The largest level number is a level number like any other.
        {"playerLevel 2147483647", Progress, Bytes,
         Record(R"("idLevel": 3, "playerLevel": 2147483647)"), Kept},
    };

    // Root reads a file without permissions, so that row shows nothing then.
    const bool root = ::geteuid() == 0;
    const testing::TestResult* result =
        testing::UnitTest::GetInstance()->current_test_info()->result();
    std::vector<std::string> failedRows;

    struct Row {
        const Case& c;
        storage_test::TempFolder data;
        fs::path file;
        std::unique_ptr<GameRun> game;
    };
    auto check = [&](Row& r) {
        const std::string row = std::string(r.c.what) + " (" + NameOf(r.c.file) + ")";
        SCOPED_TRACE(row);
        const int partsBefore = result->total_part_count();
        CheckWhatBecameOfIt(r.c, r.data.path(), r.file, *r.game);
        if (result->total_part_count() != partsBefore) failedRows.push_back(row);
    };

    // A few games at a time: a sanitized start takes a fifth of a second.
    const size_t parallel = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::list<Row> running;
    auto finishOne = [&] {
        for (;;) {
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (!it->game->Poll()) continue;
                check(*it);
                running.erase(it);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    for (const Case& c : cases) {
        if (c.shape == Shape::NoAccess && root) {
            std::cout << "[ SKIPPED  ] as root: " << c.what << "\n";
            continue;
        }
        if (running.size() >= parallel) finishOne();
        Row& r = running.emplace_back(c);
        r.file = r.data.path() / NameOf(c.file);
        MakeDamage(c, r.file);
        r.game = std::make_unique<GameRun>(r.data.path());
    }
    while (!running.empty())
        finishOne();
    if (!failedRows.empty()) {
        std::string list;
        for (const std::string& r : failedRows)
            list += "\n  " + r;
        ADD_FAILURE() << failedRows.size() << " of " << std::size(cases) << " rows failed:" << list;
    }
}

}  // namespace
