#pragma once
// The small interfaces that data assets implement. Saved assets load their
// record when woken and save it right after each change.
//
// Every "extends" is virtual, so an asset may name a contract both directly
// and through another one (`IAwake, virtual engine::IResetData, data::IData`)
// and still hold it once.

#include <string>

// Run by the engine when it wakes a data asset, that is, when it is loaded.
class IAwake {
  public:
    virtual ~IAwake() = default;
    virtual void OnAwake() = 0;
};

namespace engine {

// Puts the in-memory record back to its defaults; does not save.
class IResetData {
  public:
    virtual ~IResetData() = default;
    virtual void ResetData() = 0;
};

}  // namespace engine

namespace data {

// A saved data asset: its key, its load step, its save step.
class IData : public virtual engine::IResetData {
  public:
    virtual std::string GetKey() const = 0;
    virtual void Initialize() = 0;
    virtual void Save() = 0;
};

}  // namespace data

namespace core {

// Marks the data assets of the core family.
class IAsset {
  public:
    virtual ~IAsset() = default;
};

class IResetData : public virtual IAsset {
  public:
    virtual void ResetData() = 0;
};

// A saved asset of the core family; it loads in its wake step.
class IData : public virtual IResetData, public virtual IAsset, public virtual IAwake {
  public:
    virtual std::string GetKey() const = 0;
    virtual void SaveData() = 0;
};

}  // namespace core
