#pragma once
// How levels are chosen: the main scene, testing mode, the catalogue size and
// the start of its replayable tail.

#include <string>

#include "persistence/IValidate.h"
#include "persistence/ScriptableAsset.h"

class GameSettings : public engine::ScriptableAsset, public engine::IValidate {
public:
    const std::string& mainSceneName() const { return _mainSceneName; }

    bool isTestingMode = false;
    int indexTestLevel = 0;
    int totalLevels = 0;
    int startRandomLevel = 0;
    float timeAndShowWinLosePanel = 1;

    // A random catalogue index after `lastIdLevel`, never `lastIdLevel` itself.
    int GetRandomLevelID(int lastIdLevel) const;

    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    std::string _mainSceneName = "Main";
};
