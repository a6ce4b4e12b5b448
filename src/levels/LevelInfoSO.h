#pragma once
// One catalogue entry: the level's identity number and its template.

#include "persistence/ScriptableAsset.h"
#include "platform/scene/Template.h"

class LevelInfoSO : public engine::ScriptableAsset {
public:
    int idLevel() const { return _idLevel; }
    platform::Template* levelPrefab() const { return _levelPrefab.get(); }

    // Ascending order by identity number; 1 for null; std::bad_cast when
    // `obj` is not a catalogue entry.
    int CompareTo(const platform::Object* obj) const;

    void Describe(platform::Fields& f) override;

private:
    int _idLevel = -1;
    platform::Ref<platform::Template> _levelPrefab;
};
