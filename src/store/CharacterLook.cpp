/*
 * Tints a player's bodies, ropes, eyes and balls from the merged looks of the products selected in
 * the stores. The first Apply for a player records its parts with their present colours and eye
 * scales, and every pass then works from those records. So repeated passes don't build on each
 * other, and a part that no selected product sets any longer goes back to its own colour. While
 * enabled, it listens to each store's refresh event and dresses the remembered player again on a
 * selection.
 */
#include "store/CharacterLook.h"

#include <functional>

#include <fmt/format.h>

#include "platform/core/Fields.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rope/RopeRenderer.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "player/BallMover.h"
#include "player/JellyMesh.h"
#include "store/ProductSO.h"
#include "store/Store.h"

namespace store {

using platform::Color;

// Missing stores, selections outside the product range and products that are not a ProductSO add
// nothing, so with nothing usable selected the result is a default look.
ProductLook CharacterLook::SelectedLook() const {
    ProductLook look;
    for (const auto& ref : _stores) {
        const Store* s = ref.get();
        if (!s) continue;
        const int selected = s->GetIDSelectedProduct();
        if (selected < 0 || selected >= s->GetTotalProducts()) continue;
        if (const auto* p = dynamic_cast<const ProductSO*>(s->GetProduct(selected)))
            look.MergeFrom(p->look());
    }
    return look;
}

// Must run before any tint is written to this player, since the colours and scales read here
// become the originals. A null player just empties the lists.
void CharacterLook::Remember(platform::SceneObject* player) {
    player_ = player;
    bodies_.clear();
    ropes_.clear();
    eyes_.clear();
    balls_.clear();
    if (!player) return;
    for (JellyMesh* jelly : player->GetComponentsInChildren<JellyMesh>(true)) {
        auto* body = jelly->GetComponent<platform::MeshRenderer>();
        // A body without a mesh renderer is skipped together with its children, so their eyes are
        // not recorded either.
        if (!body) continue;
        bodies_.push_back({body, body->material()->color()});
        // The face: whatever is drawn on the body's own children.
        for (platform::Transform* child : jelly->transform().children())
            if (auto* eye = child->gameObject()->GetComponent<platform::MeshRenderer>())
                eyes_.push_back({eye, eye->material()->color(), child->localScale()});
    }
    for (platform::rope::RopeRenderer* rope :
         player->GetComponentsInChildren<platform::rope::RopeRenderer>(true))
        ropes_.push_back({rope, rope->material()->color()});
    for (BallMover* ball : player->GetComponentsInChildren<BallMover>(true))
        balls_.push_back({ball, ball->ownColor()});
}

void CharacterLook::Apply(platform::SceneObject* player) {
    // Recording the same player again would take already tinted colours for the originals.
    if (player != player_.get()) Remember(player);
    if (!player) return;
    const ProductLook look = SelectedLook();
    auto pick = [](const Color& wanted, const Color& original) {
        return ProductLook::IsSet(wanted) ? wanted : original;
    };
    for (const Tinted& body : bodies_)
        if (platform::Renderer* r = body.renderer.get())
            r->material()->SetColorMain(pick(look.bodyColor, body.original));
    // Ropes are of the character's colour unless a tint says otherwise.
    const Color ropeWanted = ProductLook::IsSet(look.ropeColor) ? look.ropeColor : look.bodyColor;
    for (const Tinted& rope : ropes_)
        if (platform::Renderer* r = rope.renderer.get())
            r->material()->SetColorMain(pick(ropeWanted, rope.original));
    for (const Eye& eye : eyes_) {
        platform::Renderer* r = eye.renderer.get();
        if (!r) continue;
        r->material()->SetColorMain(pick(look.eyeColor, eye.original));
        // Starts from the recorded scale, not the current one: an original x of 0.5 with a look of
        // 1.2 gives 0.6 on every pass, where scaling the current value would reach 0.72 on the
        // second. The depth z stays as it was.
        platform::Vector3 scale = eye.originalScale;
        if (ProductLook::IsSet(look.eyeScale)) {
            scale.x *= look.eyeScale.x;
            scale.y *= look.eyeScale.y;
        }
        r->transform().SetLocalScale(scale);
    }
    for (const Ball& ball : balls_)
        if (BallMover* b = ball.mover.get()) b->SetOwnColor(pick(look.ballColor, ball.original));
}

void CharacterLook::OnRefresh(IProduct*, ProductStatue state) {
    // A deselect is always followed by the select that caused it.
    if (state == ProductStatue::Selected && player_) Apply(player_.get());
}

// Subscribing does not dress anyone: a selection made while this was disabled shows only at the
// next Apply.
void CharacterLook::OnEnable() {
    for (const auto& ref : _stores)
        if (Store* s = ref.get())
            s->handleRefresh.Add(this,
                                 std::function<void(IProduct*, ProductStatue)>(
                                     [this](IProduct* p, ProductStatue st) { OnRefresh(p, st); }));
}

void CharacterLook::OnDisable() {
    for (const auto& ref : _stores)
        if (Store* s = ref.get()) s->handleRefresh.RemoveAll(this);
}

void CharacterLook::Validate(platform::ValidationReport& report) {
    if (_stores.empty())
        report.Problem("_stores", "the look needs the stores it dresses the player from");
    for (size_t i = 0; i < _stores.size(); ++i)
        if (!_stores[i]) report.Problem(fmt::format("_stores[{}]", i), "no store");
}

void CharacterLook::Describe(platform::Fields& f) {
    f("_stores", _stores);
}

GLOOP_REGISTER(CharacterLook, "store.CharacterLook");

}  // namespace store
