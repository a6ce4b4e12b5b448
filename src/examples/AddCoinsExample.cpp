/*
 * Listens to the win and loss delegates only while enabled, so each Add in OnEnable needs its
 * matching Remove in OnDisable. The amounts are fixed here; only the wallet is set through
 * Describe.
 */
#include "examples/AddCoinsExample.h"

#include "game/GameDelegate.h"
#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"

namespace examples {

GLOOP_REGISTER(AddCoinsExample, "examples.AddCoinsExample");

void AddCoinsExample::Describe(platform::Fields& f) {
    f("coinsData", coinsData);
}

void AddCoinsExample::OnEnable() {
    GameDelegate::onWin.Add(this, &AddCoinsExample::OnWin);
    GameDelegate::onLose.Add(this, &AddCoinsExample::OnLose);
}

void AddCoinsExample::OnDisable() {
    GameDelegate::onWin.Remove(this, &AddCoinsExample::OnWin);
    GameDelegate::onLose.Remove(this, &AddCoinsExample::OnLose);
}

void AddCoinsExample::OnWin() {
    // With no wallet set, a win pays nothing.
    if (coinsData) coinsData->AddCoins(1000);
}

void AddCoinsExample::OnLose() {
    if (coinsData) coinsData->RemoveCoins(500);
}

}  // namespace examples
