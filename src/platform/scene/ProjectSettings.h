#pragma once
// content/project.json: layers, tags, the layer collision matrix, physics
// and screen settings, the first scene.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/LayerMask.h"

namespace platform {

struct PhysicsSettings {
    float fixedDeltaTime = 0.02f;
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    int substeps = 4;
    // Most fixed steps one frame may run (a long frame slows the game
    // instead of stalling it).
    int maxStepsPerFrame = 8;
    // Sphere against box pairs (rope particles, balls on walls) by Bullet's
    // closed-form test rather than its generic one: a fifth of the step
    // cheaper. The two part by a few hundredths on a glancing fall, so a
    // recorded play is only valid under the way it was recorded with.
    bool closedFormSphereBox = true;

    void Describe(Fields& f) {
        f("fixedDeltaTime", fixedDeltaTime)("gravity", gravity)(
            "queriesHitTriggers", queriesHitTriggers)("substeps", substeps)(
            "maxStepsPerFrame", maxStepsPerFrame)("closedFormSphereBox", closedFormSphereBox);
    }
};

struct ScreenSettings {
    int width = 540;
    int height = 960;
    int referenceWidth = 1080;
    int referenceHeight = 1920;
    float frameRate = 60;

    void Describe(Fields& f) {
        f("width", width)("height", height)("referenceWidth", referenceWidth)(
            "referenceHeight", referenceHeight)("frameRate", frameRate);
    }
};

class ProjectSettings {
public:
    std::vector<std::string> layers;                          // 32 names, "" for unused
    std::vector<std::string> tags;                            // every tag a scene object may carry
    std::vector<std::vector<std::string>> ignoredLayerPairs;  // layers that never collide
    PhysicsSettings physics;
    ScreenSettings screen;
    std::string firstScene = "Main";
    // The scenes by build index, for loads by number.
    std::vector<std::string> buildScenes;

    void Describe(Fields& f) {
        f("layers", layers)("tags", tags)("ignoredLayerPairs", ignoredLayerPairs)(
            "physics", physics)("screen", screen)("firstScene", firstScene)("buildScenes",
                                                                            buildScenes);
    }

    // Reads the file's values and checks them; problems go to `problems`.
    void Load(const Json& j, std::vector<FieldProblem>& problems);
    // Installs the layer names for the whole run.
    void Apply() const;

    // Row `layer` of the collision matrix: the layers it collides with.
    uint32_t CollisionMask(int layer) const {
        return layer >= 0 && layer < 32 ? matrix_[layer] : 0;
    }
    bool HasTag(std::string_view tag) const;

private:
    std::array<uint32_t, 32> matrix_{};
};

}  // namespace platform
