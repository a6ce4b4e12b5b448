#pragma once
// The product contract the store drives, and the abstract data asset that
// carries it in a catalogue.

#include "persistence/ScriptableAsset.h"

namespace store {

class Store;

class IProduct {
public:
    virtual ~IProduct() = default;
    // Takes the owning store and the catalogue index, then the state the
    // store's record gives.
    virtual void Initialize(Store* store, int id) = 0;
    virtual bool AllowBuy() = 0;
    virtual bool Buy() = 0;
    virtual bool Selected() = 0;
    virtual bool AllowSelect() = 0;
    virtual bool Deselect() = 0;
    // Recomputes the state from the store's record; true when it changed.
    virtual bool UpdateState() = 0;
};

class Product : public engine::ScriptableAsset, public IProduct {};

}  // namespace store
