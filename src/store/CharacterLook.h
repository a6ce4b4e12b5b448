#pragma once
// Dresses the placed player in what the stores have selected: body and ball
// colours, rope tint, eye colour and shape. The player control calls Apply
// when it places a player; a selection made while that player stands (the
// store over the menu) is applied to it at once.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "store/ProductLook.h"
#include "store/ProductStatue.h"

namespace platform {
class Renderer;
}
class BallMover;

namespace store {

class IProduct;
class Store;

class CharacterLook : public platform::Behaviour {
public:
    // The selected products' looks merged in store order: a later store's
    // set fields win.
    ProductLook SelectedLook() const;
    // Dresses `player`; what no selected product sets stays as its template made it.
    void Apply(platform::SceneObject* player);

    platform::SceneObject* player() const { return player_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Validate(platform::ValidationReport& report) override;
    void Describe(platform::Fields& f) override;

private:
    struct Tinted {
        platform::Ref<platform::Renderer> renderer;
        platform::Color original;
    };
    struct Eye {
        platform::Ref<platform::Renderer> renderer;
        platform::Color original;
        platform::Vector3 originalScale;
    };
    struct Ball {
        platform::Ref<BallMover> mover;
        platform::Color original;
    };

    // The template's own colours and sizes, taken once per player.
    void Remember(platform::SceneObject* player);
    void OnRefresh(IProduct* product, ProductStatue state);

    std::vector<platform::Ref<Store>> _stores;

    platform::Ref<platform::SceneObject> player_;
    std::vector<Tinted> bodies_;
    std::vector<Tinted> ropes_;
    std::vector<Eye> eyes_;
    std::vector<Ball> balls_;
};

}  // namespace store
