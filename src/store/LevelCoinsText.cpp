/*
 * Writes the current collector's count into a text and rewrites it on each onCollectedChanged
 * event. OnEnable subscribes and OnDisable unsubscribes, so a count that changed in between is
 * caught up on the next enabling.
 */
#include "store/LevelCoinsText.h"

#include "platform/core/Fields.h"
#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/Text.h"
#include "store/CoinCollector.h"
#include "store/TotalCoinsText.h"

namespace engine::coin {

void LevelCoinsText::OnEnable() {
    CoinCollector* collector = CoinCollector::current();
    // A scene without a collector counts nothing: the readout stays at 0.
    Show(collector ? collector->collected() : 0);
    // Leaves subscribed_ empty, so OnDisable has nothing to remove.
    if (!collector) return;
    collector->onCollectedChanged.Add(this, &LevelCoinsText::Show);
    subscribed_ = collector;
}

void LevelCoinsText::OnDisable() {
    // CoinCollector::current() is not asked again here, as it may by now give another collector or
    // none.
    if (CoinCollector* collector = subscribed_.get()) collector->onCollectedChanged.RemoveAll(this);
    subscribed_.reset();
}

void LevelCoinsText::Show(int collected) {
    if (platform::ui::Text* text = _textCollected.get())
        text->text = TotalCoinsText::Format(collected);
}

void LevelCoinsText::Validate(platform::ValidationReport& report) {
    if (!_textCollected)
        report.Problem("_textCollected", "the level's coins need a text to show them");
}

void LevelCoinsText::Describe(platform::Fields& f) {
    f("_textCollected", _textCollected);
}

GLOOP_REGISTER(LevelCoinsText, "engine.coin.LevelCoinsText");

}  // namespace engine::coin
