// Parsed documents are shared by every Content of the process while their
// file stays as it was; a changed file is read again, and what one Content
// made of a document (its assets) is its own.

#include <filesystem>
#include <type_traits>

#include "platform/scene/Content.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/Registry.h"
#include "support/TestSupport.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct CacheKnot : DataAsset {
    int value = 0;
    void Describe(Fields& f) override { f("value", value); }
};
GLOOP_REGISTER(CacheKnot, "test.CacheKnot");

class DocumentCacheTest : public testing_support::EngineTest {
protected:
    DocumentCacheTest() { content.Write("project.json", testing_support::MinimalProjectJson()); }

    // The document at `path` as a fresh Content reads it, kept past that Content.
    std::shared_ptr<const Json> Read(const std::string& path) {
        Content c(Content::Options{content.path(), false});
        std::string error;
        std::shared_ptr<const Json> doc = c.SharedDocument(path, error);
        EXPECT_TRUE(doc) << path << ": " << error;
        // The plain accessor answers the same copy.
        EXPECT_EQ(c.Document(path, error), doc.get());
        return doc;
    }

    testing_support::TempDir content;
};

// Nothing a caller gets can be written through.
static_assert(
    std::is_same_v<decltype(std::declval<Content&>().Document("", std::declval<std::string&>())),
                   const Json*>);
static_assert(std::is_same_v<
              decltype(std::declval<Content&>().SharedDocument("", std::declval<std::string&>())),
              std::shared_ptr<const Json>>);

TEST_F(DocumentCacheTest, AChangedFileIsReadAgainAndTheOldCopyStaysAsItWas) {
    struct Case {
        const char* what;
        void (*change)(const testing_support::TempDir& dir);
        bool shared;  // the second Content gets the first one's copy
        int value;    // what the second Content reads
    };
    const Case cases[] = {
        {"untouched", [](const testing_support::TempDir&) {}, true, 1},
        // Same bytes written again: a new stamp, the same document.
        {"rewritten alike",
         [](const testing_support::TempDir& d) { d.Write("assets/K.json", R"({"value": 1})"); },
         true, 1},
        // Same size, other text, possibly within the same timestamp tick.
        {"same size, other text",
         [](const testing_support::TempDir& d) { d.Write("assets/K.json", R"({"value": 2})"); },
         false, 2},
        {"longer",
         [](const testing_support::TempDir& d) { d.Write("assets/K.json", R"({"value": 345})"); },
         false, 345},
        // Another file moved over it, its old stamp put back on it.
        {"replaced, stamp kept",
         [](const testing_support::TempDir& d) {
             const fs::path file = d.path() / "assets/K.json";
             const auto stamp = fs::last_write_time(file);
             d.Write("assets/New.json", R"({"value": 7})");
             fs::last_write_time(d.path() / "assets/New.json", stamp);
             fs::rename(d.path() / "assets/New.json", file);
         },
         false, 7},
        // Written in place, its old stamp put back on it.
        {"in place, stamp kept",
         [](const testing_support::TempDir& d) {
             const fs::path file = d.path() / "assets/K.json";
             const auto stamp = fs::last_write_time(file);
             d.Write("assets/K.json", R"({"value": 8})");
             fs::last_write_time(file, stamp);
         },
         false, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.Write("assets/K.json", R"({"value": 1})");
        const std::shared_ptr<const Json> first = Read("assets/K.json");
        ASSERT_TRUE(first);
        c.change(content);
        const std::shared_ptr<const Json> second = Read("assets/K.json");
        ASSERT_TRUE(second);
        EXPECT_EQ(second == first, c.shared);
        EXPECT_EQ((*second)["value"], c.value);
        EXPECT_EQ((*first)["value"], 1);
    }
}

TEST_F(DocumentCacheTest, OneContentKeepsItsCopyWhileTheFileChanges) {
    content.Write("assets/K.json", R"({"value": 1})");
    Content c(Content::Options{content.path(), false});
    std::string error;
    const Json* doc = c.Document("assets/K.json", error);
    ASSERT_NE(doc, nullptr) << error;
    content.Write("assets/K.json", R"({"value": 2})");
    EXPECT_EQ(c.Document("assets/K.json", error), doc);
    EXPECT_EQ((*doc)["value"], 1);
}

TEST_F(DocumentCacheTest, FailuresAreNotKept) {
    content.Write("assets/K.json", R"({"value": )");
    {
        Content c(Content::Options{content.path(), false});
        std::string error;
        EXPECT_EQ(c.Document("assets/K.json", error), nullptr);
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
        error.clear();
        EXPECT_EQ(c.Document("assets/Missing.json", error), nullptr);
        EXPECT_EQ(error, "no such content file");
        error.clear();
        EXPECT_EQ(c.Document("assets", error), nullptr);
        EXPECT_EQ(error,
                  "cannot be read: " + std::make_error_code(std::errc::is_a_directory).message());
    }
    content.Write("assets/K.json", R"({"value": 3})");
    EXPECT_EQ((*Read("assets/K.json"))["value"], 3);
}

TEST_F(DocumentCacheTest, EachContentBuildsItsOwnAssetsFromASharedDocument) {
    content.Write("assets/K.json", R"({"type": "test.CacheKnot", "value": 4})");
    {
        Content c(Content::Options{content.path(), false});
        auto* k = c.LoadAsset<CacheKnot>("assets/K.json");
        ASSERT_NE(k, nullptr);
        k->value = 99;  // as a play changes its settings
    }
    Content c(Content::Options{content.path(), false});
    auto* k = c.LoadAsset<CacheKnot>("assets/K.json");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->value, 4);
}

}  // namespace

namespace {

// Links inside content/ may point anywhere inside it, never out of it.
TEST_F(DocumentCacheTest, LinksMayNotLeadOutOfTheContentFolder) {
    testing_support::TempDir outside;
    outside.Write("secret.json", R"({"value": 5})");
    content.Write("assets/K.json", R"({"value": 1})");
    content.Write("deep/er/K.json", R"({"value": 2})");
    const fs::path root = content.path();
    fs::create_symlink(root / "assets/K.json", root / "assets/Inside.json");
    fs::create_symlink("../deep/er/K.json", root / "assets/Relative.json");
    fs::create_directory_symlink(root / "deep", root / "DeepLink");
    fs::create_symlink(outside.path() / "secret.json", root / "assets/Secret.json");
    fs::create_directory_symlink(outside.path(), root / "Away");
    fs::create_symlink(root / "assets/Nothing.json", root / "assets/Dangling.json");
    struct Case {
        const char* path;
        bool allowed;
        int value;  // read through it, when allowed and there
    };
    const Case cases[] = {
        {"assets/K.json", true, 1},       {"deep/er/K.json", true, 2},
        {"assets/Inside.json", true, 1},  {"assets/Relative.json", true, 2},
        {"DeepLink/er/K.json", true, 2},  {"assets/Secret.json", false, 0},
        {"Away/secret.json", false, 0},   {"assets/Dangling.json", true, 0},
        {"assets/Missing.json", true, 0},
    };
    Content c(Content::Options{root, false});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        std::string error;
        const auto file = c.FilePath(k.path, error);
        EXPECT_EQ(file.has_value(), k.allowed) << error;
        if (!k.allowed) {
            EXPECT_NE(error.find("leads outside the content folder"), std::string::npos) << error;
        }
        error.clear();
        const Json* doc = c.Document(k.path, error);
        if (k.value != 0) {
            ASSERT_NE(doc, nullptr) << error;
            EXPECT_EQ((*doc)["value"], k.value);
        } else {
            EXPECT_EQ(doc, nullptr);
        }
    }
}

}  // namespace
