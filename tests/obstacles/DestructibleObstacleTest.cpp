// Destructible obstacles break once, into their broken look or into their
// own falling pieces, and stop blocking; the pieces wait, shrink away and
// are destroyed, and a piece shrinking already never grows back.

#include "obstacles/DestructibleObstacle.h"
#include "obstacles/DeviceTestSupport.h"
#include "obstacles/DisappearingFragments.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace platform;
using Obstacles::DestructibleObstacle;

namespace {

// A piece with its own body; `fields` adds to its DisappearingFragments.
std::string Piece(const std::string& id, const std::string& parent, float x, bool kinematic,
                  const std::string& fields) {
    // The id names both the object and the target of its own _rigidBody reference. The extra
    // fields are pasted right after that reference, so they must be empty or begin with a comma.
    return R"({"id": ")" + id + R"(", "parent": ")" + parent + R"(", "position": [)" +
           std::to_string(x) +
           R"(, 0, 0], "scale": [0.4, 0.4, 0.4], "components": [
    {"type": "Rigidbody", "mass": 1, "isKinematic": )" +
           (kinematic ? "true" : "false") + R"(, "constraints": 112},
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "DisappearingFragments", "_rigidBody": {"ref": ")" +
           id + R"(", "component": "Rigidbody"})" + fields + "}]}";
}

// A wall (its colliders on its own object) that swaps its whole look for a
// broken one holding two pieces.
std::string SwitchingWall(const std::string& pieceFields = R"(, "_disappearOnAwake": true)") {
    // The pieces sit under an inactive parent, so vanishing on waking starts only when the broken
    // look is shown. Both colliders are on the wall itself and would outlast the hidden whole
    // look, which is why the obstacle is given references to them.
    return R"({"objects": [
  {"id": "wall", "components": [
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "SphereCollider", "radius": 0.8, "isTrigger": true},
    {"type": "Obstacles.DestructibleObstacle",
     "_collider": {"ref": "wall", "component": "BoxCollider"},
     "_trigger": {"ref": "wall", "component": "SphereCollider"},
     "_wholeVersion": {"ref": "whole"}, "_destructedVersion": {"ref": "broken"}}]},
  {"id": "whole", "parent": "wall"},
  {"id": "broken", "parent": "wall", "active": false}, )" +
           Piece("left", "broken", -0.25f, false, pieceFields) + ", " +
           Piece("right", "broken", 0.25f, false, pieceFields) + "]}";
}

// A wall made of its own two pieces, held until it breaks.
std::string PieceWall(const std::string& pieceFields = "") {
    // Here _rigidBodies refers to the DisappearingFragments components, not to the bodies. The
    // pieces start kinematic, so they hold their place until the wall releases them.
    return R"({"objects": [
  {"id": "wall", "components": [
    {"type": "BoxCollider", "size": [1, 1, 1]},
    {"type": "Obstacles.DestructibleObstacle", "_switchObject": false,
     "_collider": {"ref": "wall", "component": "BoxCollider"},
     "_rigidBodies": [{"ref": "left", "component": "DisappearingFragments"},
                      {"ref": "right", "component": "DisappearingFragments"}]}]}, )" +
           Piece("left", "wall", -0.25f, true, pieceFields) + ", " +
           Piece("right", "wall", 0.25f, true, pieceFields) + "]}";
}

class DestructibleObstacleTest : public testing_support::DeviceTest {
protected:
    void SetUp() override { StartRuntime(); }
    // The wall at `at` is in the way of a ray across it, in front of its
    // pieces.
    static bool Blocks(const Vector3& at) {
        // The ray starts at x = -5 and ends at x = -0.3, past the box's face at -0.5. At z = 0.45
        // it is within the box's half depth of 0.5 but clear of the pieces, which reach only 0.2,
        // so a piece still in place is not taken for the wall.
        return Physics::Raycast(at + Vector3(-5, 0, 0.45f), Vector3(1, 0, 0), 4.7f);
    }
    static std::vector<DisappearingFragments*> Pieces(DestructibleObstacle* wall) {
        return wall->gameObject()->GetComponentsInChildren<DisappearingFragments>(true);
    }
};

TEST_F(DestructibleObstacleTest, BreaksOnceAndNoLongerBlocks) {
    struct Case {
        const char* name;
        std::string json;
        bool switches;
    };
    const Case cases[] = {
        {"swaps its looks", SwitchingWall(), true},
        {"drops its pieces", PieceWall(), false},
    };
    // Walls from earlier cases are not removed, so each one is placed 10 units below the last, out
    // of the other's ray.
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* wall = PlaceFor<DestructibleObstacle>(c.json, {0, y -= 10, 0});
        int announced = 0;
        // The listener is added to a local Event, which then has to be handed back through
        // SetOnDestructed.
        Event<> listeners = wall->OnDestructed();
        listeners.Add(this, std::function<void()>([&] { ++announced; }));
        wall->SetOnDestructed(listeners);
        Steps(2);
        const Vector3 at = wall->transform().position();
        EXPECT_TRUE(Blocks(at));
        EXPECT_FALSE(wall->Destructed());

        wall->Destruct();
        // The repeated call must change nothing; a second announcement would make the count 2.
        wall->Destruct();
        EXPECT_TRUE(wall->Destructed());
        EXPECT_EQ(announced, 1);
        for (Collider* collider : wall->gameObject()->GetComponents<Collider>())
            EXPECT_FALSE(collider->enabled());
        if (c.switches) {
            EXPECT_FALSE(wall->transform().Find("whole")->gameObject()->activeSelf());
            EXPECT_TRUE(wall->transform().Find("broken")->gameObject()->activeSelf());
        }
        // This tells most for the wall made of its own pieces, which start kinematic; those in the
        // broken look are created free to fall.
        for (DisappearingFragments* piece : Pieces(wall))
            EXPECT_FALSE(piece->GetComponent<Rigidbody>()->isKinematic()) << "falling";
        Steps(2);
        EXPECT_FALSE(Blocks(at));
    }
}

TEST_F(DestructibleObstacleTest, PiecesFallWaitShrinkAndGo) {
    auto* wall = PlaceFor<DestructibleObstacle>(SwitchingWall());
    Steps(1);
    wall->Destruct();
    std::vector<DisappearingFragments*> pieces = Pieces(wall);
    ASSERT_EQ(pieces.size(), 2u);
    // Turns false once the object is destroyed. The raw pointers in the vector must not be used
    // after that, so the last check goes through this Ref.
    Ref<SceneObject> piece(pieces[0]->gameObject());
    const float top = pieces[0]->transform().position().y;
    // Defaults: 1.5 s at full size, then 1 s of shrinking.
    Frames(14, 0.1f);
    // 14 frames of 0.1 s make 1.4 s, just short of the 1.5 s wait.
    EXPECT_FALSE(pieces[0]->disappearing());
    EXPECT_EQ(pieces[0]->transform().localScale(), Vector3(0.4f));
    EXPECT_LT(pieces[0]->transform().position().y, top - 1) << "fallen";
    // Now at 2.0 s, about half a second into the shrink, so the scale should be between 0.4 * 0.5
    // = 0.2 and 0.4 * 0.6 = 0.24.
    Frames(6, 0.1f);
    EXPECT_TRUE(pieces[0]->disappearing());
    // Four or five frames into its second of shrinking.
    EXPECT_GE(pieces[0]->transform().localScale().x, 0.4f * 0.5f - 1e-4f);
    EXPECT_LE(pieces[0]->transform().localScale().x, 0.4f * 0.6f + 1e-4f);
    // 2.6 s in all, one frame beyond the 1.5 + 1 s a piece lasts.
    Frames(6, 0.1f);
    EXPECT_FALSE(piece) << "destroyed once shrunk away";
}

TEST_F(DestructibleObstacleTest, APieceActivatedTwiceGoesOnShrinkingFromItsSize) {
    auto* wall = PlaceFor<DestructibleObstacle>(PieceWall());
    Steps(1);
    DisappearingFragments* piece = Pieces(wall)[0];
    Ref<SceneObject> alive(piece->gameObject());
    // This call starts the shrink at 1.5 s and ends it at 2.5 s. The one made 0.5 s later comes
    // due at 2.0 s, when the piece is already at half size.
    piece->Activate();
    Frames(5, 0.1f);
    piece->Activate();  // its own delayed call arrives half-way through the shrink
    float last = piece->transform().localScale().x;
    int frames = 0;
    // The limit of 40 frames ends the loop if the piece is never destroyed, and the check on alive
    // below then fails.
    while (alive && frames < 40) {
        Frames(1, 0.1f);
        ++frames;
        // The piece may have been destroyed during this frame, so its transform must not be read
        // before this check.
        if (!alive) break;
        EXPECT_LE(piece->transform().localScale().x, last + 1e-6f)
            << "frame " << frames << ": never grows back";
        last = piece->transform().localScale().x;
    }
    EXPECT_FALSE(alive);
    // Counted from 0.5 s, the first shrink ends after 20 frames, and two are allowed as slack. A
    // shrink begun afresh at 2.0 s would last until 3.0 s, about 25 frames, and fail here.
    EXPECT_LE(frames, 22) << "gone 1 s after its first shrink began";
}

TEST_F(DestructibleObstacleTest, PiecesStandingInAWholeObstacleStayByDefault) {
    auto* wall = PlaceFor<DestructibleObstacle>(PieceWall());
    // 4 s is well past the 2.5 s in which a piece that had been set going would be gone.
    Frames(40, 0.1f);
    for (DisappearingFragments* piece : Pieces(wall)) {
        EXPECT_FALSE(piece->disappearing());
        EXPECT_EQ(piece->transform().localScale(), Vector3(0.4f));
        EXPECT_TRUE(piece->GetComponent<Rigidbody>()->isKinematic());
    }
    // Without this count the loop above would also pass with no pieces left to look at.
    EXPECT_EQ(Pieces(wall).size(), 2u);
}

TEST_F(DestructibleObstacleTest, ValidateKeepsPiecesFromVanishingAtTheStart) {
    struct Case {
        const char* name;
        std::string json;
        // Compared as a list, so both order and repeats count: a fault in the shared piece fields
        // is expected twice, once for each of the two pieces.
        std::vector<std::string> fields;
    };
    const std::string brokenShown = [] {
        std::string s = SwitchingWall();
        // 15 is the length of the text being replaced. It occurs once in the JSON, on the broken
        // look, so the pieces' own settings stay as they are.
        s.replace(s.find(R"("active": false)"), 15, R"("active": true)");
        return s;
    }();
    const Case cases[] = {
        // In a broken look that appears on breaking, vanishing on waking is right.
        {"swapping, pieces vanish once shown", SwitchingWall(), {}},
        {"own pieces held", PieceWall(), {}},
        // Standing in the level from the start, they would vanish at once.
        {"own pieces vanishing on waking",
         PieceWall(R"(, "_disappearOnAwake": true)"),
         {"_disappearOnAwake", "_disappearOnAwake"}},
        {"broken look shown from the start",
         brokenShown,
         {"_destructedVersion", "_disappearOnAwake", "_disappearOnAwake"}},
        {"no time to shrink",
         PieceWall(R"(, "_disappearTime": 0)"),
         {"_disappearTime", "_disappearTime"}},
        {"nothing to break into",
         R"({"objects": [{"id": "o", "components": [{"type": "Obstacles.DestructibleObstacle"}]}]})",
         {"_destructedVersion", "_wholeVersion", "_collider"}},
        {"no pieces",
         R"({"objects": [{"id": "o", "components": [{"type": "BoxCollider"},
            {"type": "Obstacles.DestructibleObstacle", "_switchObject": false, "_destructType": 3,
             "_collider": {"ref": "o", "component": "BoxCollider"}}]}]})",
         {"_rigidBodies", "_destructType"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        SceneObject* root = Place(c.json);
        // The obstacle reports before its pieces, and the expected lists rely on that order: with
        // the broken look shown, _destructedVersion comes first and then _disappearOnAwake for
        // each piece.
        root->GetComponent<DestructibleObstacle>()->Validate(report);
        for (DisappearingFragments* piece :
             root->GetComponentsInChildren<DisappearingFragments>(true))
            piece->Validate(report);
        std::vector<std::string> fields;
        for (const auto& p : report.problems())
            fields.push_back(p.field);
        EXPECT_EQ(fields, c.fields);
        // Every case is placed without a position of its own, so the old wall is destroyed and a
        // step run before the next one is put there.
        Destroy(root);
        Steps(1);
    }
}

}  // namespace
