#pragma once
// A behaviour that writes its life-cycle calls into one shared journal, so
// tests can check their order across objects.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace testing_support {

class Recorder : public platform::Behaviour {
public:
    static inline std::vector<std::string> journal;

    std::string label = "?";

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        if (recordUpdates) Note("Update");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Describe(platform::Fields& f) override { f("label", label)("recordUpdates", recordUpdates); }

    bool recordUpdates = true;

private:
    void Note(const char* what) { journal.push_back(label + "." + what); }
};

}  // namespace testing_support
