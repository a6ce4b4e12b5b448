/*
 * Orders catalogue entries by their identity number and describes their fields for loading.
 */
#include "levels/LevelInfoSO.h"

#include <typeinfo>

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

int LevelInfoSO::CompareTo(const platform::Object* obj) const {
    if (!obj) return 1;
    // The pointer form of dynamic_cast yields null on a mismatch, hence the explicit throw.
    const auto* other = dynamic_cast<const LevelInfoSO*>(obj);
    if (!other) throw std::bad_cast();
    return idLevel() - other->idLevel();
}

void LevelInfoSO::Describe(platform::Fields& f) { f("_idLevel", _idLevel)("_levelPrefab", _levelPrefab); }

GLOOP_REGISTER(LevelInfoSO, "LevelInfoSO");
