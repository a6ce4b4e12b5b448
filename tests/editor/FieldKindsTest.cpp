/*
 * Checks how a type's Describe is turned into field descriptions that an editor can show. The
 * first test lists a hand-made record, EveryType, and compares each description with a table kept
 * in the same order. The second creates one object of each registered type and gathers its field
 * names, then walks the JSON of the shipped templates and scenes and looks up the component keys
 * found there in those names. The last one turns enumeration values into labels. Only the second
 * reads files, and it resets the static state before it creates objects.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/core/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StaticState.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Template.h"

namespace {

using platform::FieldInfo;
using platform::FieldKind;

enum class Side : int { Left = 0, Right = 1 };
enum class Bare : int { One, Two };  // names no members
// The parameter is there only to select the overload by type; its value is not read. The table
// repeats the enumeration by hand, so a new Side member must be added here too, or its value has
// no name to be shown by, like the 7 in the last test.
constexpr std::array<platform::EnumMember, 2> MembersOf(Side) {
    return {{{"Left", 0}, {"Right", 1}}};
}

// One field is enough to prove nesting: the first test looks for "weight" inside the plain record
// and inside the element of the list of records.
struct Inner {
    float weight = 0;
    void Describe(platform::Fields& f) { f("weight", weight); }
};

// Needs no members, because the reference to it stays unset and its kind comes from the static
// type of the Ref alone.
class SomeAsset : public platform::DataAsset {};

// One field of every C++ type a Describe may list.
struct EveryType {
    float number = 0;
    double precise = 0;
    int whole = 0;
    uint32_t unsignedWhole = 0;
    bool flag = false;
    // Both are std::string, so their C++ type cannot tell them apart; only the call to Path in
    // Describe makes the second a content file.
    std::string text, path;
    platform::Color colour;
    Side side = Side::Left;
    platform::Vector2 v2{0};
    platform::Vector3 v3{0};
    platform::Vector4 v4{0};
    platform::Quaternion rotation = platform::IdentityRotation();
    platform::LayerMask mask;
    platform::Ref<platform::SceneObject> object;
    platform::Ref<platform::Transform> transform;
    platform::Ref<SomeAsset> asset;
    platform::Ref<platform::Template> prefab;
    std::vector<platform::Ref<platform::Object>> targets;
    // std::vector<bool> packs its elements and hands out proxies instead of bool references, so it
    // cannot be treated quite like the other vectors and deserves its own entry.
    std::vector<bool> flags;
    std::vector<platform::Vector3> points;
    Inner inner;
    std::vector<Inner> inners;
    void Describe(platform::Fields& f) {
        // The order of these calls is part of the test: the table of cases is matched by index,
        // and side, inner and inners are also fetched directly as entries 8, 21 and 22. A field
        // inserted in the middle shifts them all.
        f("number", number)("precise", precise)("whole", whole)("unsignedWhole", unsignedWhole)(
            "flag", flag)("text", text)
            .Path("path", path)("colour", colour)("side", side)("v2", v2)("v3", v3)("v4", v4)(
                "rotation", rotation)("mask", mask)("object", object)("transform", transform)(
                "asset", asset)("prefab", prefab)("targets", targets)("flags", flags)(
                "points", points)("inner", inner)("inners", inners);
    }
};

TEST(FieldKindsTest, EachTypeListsItsKind) {
    struct Case {
        const char* name;
        FieldKind kind;
        FieldKind item;  // a list's element (or the same kind when none)
    };
    const Case cases[] = {
        // Scalars by their C++ type.
        {"number", FieldKind::Number, FieldKind::Number},
        {"precise", FieldKind::Number, FieldKind::Number},
        {"whole", FieldKind::Whole, FieldKind::Whole},
        {"unsignedWhole", FieldKind::Whole, FieldKind::Whole},
        {"flag", FieldKind::Boolean, FieldKind::Boolean},
        {"text", FieldKind::Text, FieldKind::Text},
        // A text read through Path names a content file.
        {"path", FieldKind::ContentPath, FieldKind::ContentPath},
        {"colour", FieldKind::Colour, FieldKind::Colour},
        {"side", FieldKind::Enumeration, FieldKind::Enumeration},
        {"v2", FieldKind::Vector2, FieldKind::Vector2},
        {"v3", FieldKind::Vector3, FieldKind::Vector3},
        {"v4", FieldKind::Vector4, FieldKind::Vector4},
        {"rotation", FieldKind::Rotation, FieldKind::Rotation},
        {"mask", FieldKind::LayerMask, FieldKind::LayerMask},
        // References by what they point at.
        {"object", FieldKind::Reference, FieldKind::Reference},
        {"transform", FieldKind::Reference, FieldKind::Reference},
        {"asset", FieldKind::Asset, FieldKind::Asset},
        {"prefab", FieldKind::Template, FieldKind::Template},
        // Lists name their element.
        {"targets", FieldKind::List, FieldKind::Reference},
        {"flags", FieldKind::List, FieldKind::Boolean},
        {"points", FieldKind::List, FieldKind::Vector3},
        {"inner", FieldKind::Record, FieldKind::Record},
        {"inners", FieldKind::List, FieldKind::Record},
    };
    EveryType record;
    const std::vector<FieldInfo> infos = platform::ListFields(record);
    // Stops the test on a mismatch, since the loop uses the index of infos to read cases and would
    // run past the table's end if more fields were listed.
    ASSERT_EQ(infos.size(), std::size(cases));
    for (size_t i = 0; i < infos.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(infos[i].name, c.name);
        EXPECT_EQ(infos[i].kind, c.kind) << platform::FieldKindName(infos[i].kind);
        // The item column is compared for lists only; in the other rows it just repeats the kind.
        if (c.kind == FieldKind::List) {
            ASSERT_EQ(infos[i].items.size(), 1u);
            EXPECT_EQ(infos[i].items[0].kind, c.item);
        }
    }
    // An enumeration offers the members it names; one that names none, whole numbers.
    const platform::FieldInfo& side = infos[8];
    ASSERT_EQ(side.members.size(), 2u);
    EXPECT_STREQ(side.members[1].name, "Right");
    EXPECT_EQ(side.members[1].value, 1);
    // Bare has no MembersOf overload, which must still compile and give an Enumeration, only with
    // an empty member list.
    struct WithBare {
        Bare bare = Bare::One;
        void Describe(platform::Fields& f) { f("bare", bare); }
    } withBare;
    const std::vector<FieldInfo> bare = platform::ListFields(withBare);
    EXPECT_EQ(bare.at(0).kind, FieldKind::Enumeration);
    EXPECT_TRUE(bare.at(0).members.empty());
    // A record lists its own fields, in a list too.
    ASSERT_EQ(infos[21].items.size(), 1u);
    EXPECT_EQ(infos[21].items[0].name, "weight");
    // Goes down two levels: entry 22 is the list, its single item is the Inner record, and that
    // record's first field is the number weight.
    EXPECT_EQ(infos[22].items[0].items.at(0).kind, FieldKind::Number);
}

// Checks a whole tree of descriptions, so one bad kind at any depth fails the field that holds it.
// A list must describe exactly one element; a record may have any number of fields. Record is
// taken as the highest kind, so an enumerator placed after it would be refused here.
bool KnownKind(const FieldInfo& info) {
    if (static_cast<int>(info.kind) < 0 || info.kind > FieldKind::Record) return false;
    if (info.kind == FieldKind::List && info.items.size() != 1) return false;
    for (const FieldInfo& item : info.items)
        if (!KnownKind(item)) return false;
    return true;
}

// Every component entry of the shipped templates and scenes (and every
// override of one), with the file it is in.
struct ComponentUse {
    std::string file, type;
    std::vector<std::string> keys;
};

// Appends to out, so one vector can gather the uses of many files. A component is found in two
// shapes: as an entry of an object's "components" array, with its type as a member, or under
// "overrides", where the inner object's id and then the type are keys.
void CollectUses(const platform::Json& doc, const std::string& file,
                 std::vector<ComponentUse>& out) {
    if (!doc.contains("objects")) return;
    for (const platform::Json& o : doc["objects"]) {
        if (!o.is_object()) continue;
        const auto comps = o.find("components");
        // The conditional yields a temporary, so the array is copied and the loop keeps that copy
        // alive. Without a "components" array the loop runs over an empty one.
        for (const platform::Json& c :
             comps != o.end() && comps->is_array() ? *comps : platform::Json::array()) {
            ComponentUse use{file, c.value("type", ""), {}};
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type" && it.key() != "enabled") use.keys.push_back(it.key());
            out.push_back(use);
        }
        const auto overrides = o.find("overrides");
        if (overrides == o.end() || !overrides->is_object()) continue;
        for (const auto& [inner, override] : overrides->items()) {
            (void)inner;
            if (!override.is_object() || !override.contains("components")) continue;
            // Here the type is the key itself, so only "enabled" has to be left out of the field
            // names.
            for (const auto& [type, fields] : override["components"].items()) {
                ComponentUse use{file, type, {}};
                for (auto it = fields.begin(); it != fields.end(); ++it)
                    if (it.key() != "enabled") use.keys.push_back(it.key());
                out.push_back(use);
            }
        }
    }
}

TEST(FieldKindsTest, EveryRegisteredTypeListsKnownKindsForEveryFieldContentUses) {
    platform::StaticState::ResetAll();
    std::map<std::string, std::set<std::string>> fieldsOf;
    for (const std::string& name : platform::Registry::Names()) {
        SCOPED_TRACE(name);
        auto object = platform::Registry::Find(name)->create();
        platform::Fields f = platform::Fields::Lister();
        object->Describe(f);
        // Each name that Describe mentions must have come with a description, or an editor would
        // know of a field without knowing its kind.
        EXPECT_EQ(f.infos().size(), f.names().size());
        // The subscript inserts an empty set, which lets the lookup below tell a registered type
        // without fields from one that is not registered.
        fieldsOf[name];  // also a type without fields
        for (const FieldInfo& info : f.infos()) {
            EXPECT_TRUE(KnownKind(info)) << info.name;
            // Every enumeration the game authors names its members for editors.
            if (info.kind == FieldKind::Enumeration) {
                EXPECT_FALSE(info.members.empty()) << info.name << " names no members";
            }
            // Only top-level names are kept, which matches the keys gathered from content: those
            // inside a nested record are not looked up.
            fieldsOf[name].insert(info.name);
        }
    }
    // The shipped content names only fields whose kind an editor can offer.
    namespace fs = std::filesystem;
    const fs::path root = platform::DefaultContentDir();
    std::vector<ComponentUse> uses;
    for (const char* folder : {"templates", "scenes"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            CollectUses(platform::Json::parse(in), fs::relative(entry.path(), root).string(), uses);
        }
    }
    // With no uses the loop below would pass without checking anything.
    ASSERT_FALSE(uses.empty());
    for (const ComponentUse& use : uses) {
        SCOPED_TRACE(use.file + ": " + use.type);
        auto known = fieldsOf.find(use.type);
        // Must end the test, because the next lines dereference the iterator. An unlisted key only
        // fails its expectation, so the remaining ones are still reported.
        ASSERT_NE(known, fieldsOf.end()) << "not registered";
        for (const std::string& key : use.keys)
            EXPECT_TRUE(known->second.count(key)) << key << " is not listed by the type's Describe";
    }
}

// An enumeration's value shown by name; flags by the names of those set.
TEST(FieldKindsTest, AnEnumerationShowsItsMemberAndFlagsShowEachOneSet) {
    struct Fixture {
        Side side = Side::Left;
        platform::RigidbodyConstraints constraints = platform::RigidbodyConstraints::None;
        void Describe(platform::Fields& f) { f("side", side)("constraints", constraints); }
    } fixture;
    const std::vector<FieldInfo> infos = platform::ListFields(fixture);
    const FieldInfo& side = infos.at(0);
    const FieldInfo& constraints = infos.at(1);
    EXPECT_FALSE(side.flags);
    EXPECT_TRUE(constraints.flags);
    struct Case {
        const FieldInfo& info;
        long long value;
        const char* shown;
    };
    // For flags, an exact match with a named value wins: 14 is 2 | 4 | 8 and shows as
    // FreezePosition. Adding 16 gives 30, which has no name of its own, so it is split into its
    // four single bits. In 1 | 4 the named bit comes first and the unnamed remainder follows as a
    // number.
    const Case cases[] = {
        {side, 1, "Right"},
        {side, 7, "7"},  // a value the enumeration does not name
        {constraints, 0, "None"},
        {constraints, 64, "FreezeRotationZ"},
        {constraints, 14, "FreezePosition"},  // a named set, exactly
        {constraints, 2 | 64, "FreezePositionX | FreezeRotationZ"},
        {constraints, 14 | 16, "FreezePositionX | FreezePositionY | FreezePositionZ | FreezeRotationX"},
        {constraints, 1 | 4, "FreezePositionY | 1"},  // a bit no member names
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::EnumerationLabel(c.info, c.value), c.shown) << c.value;
}

}  // namespace
