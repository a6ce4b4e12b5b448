/*
 * Places active children in a row or column by rewriting their anchors, position and sizeDelta.
 * SetLayout first collects the children and their sizes, then measures the whole run, then walks
 * it from the aligned start. LayoutRebuilder applies SetLayout down a tree of RectTransforms.
 */
#include "platform/ui/LayoutGroup.h"

#include <vector>

#include "platform/scene/Registry.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

GLOOP_REGISTER(HorizontalLayoutGroup, "UI.HorizontalLayoutGroup");
GLOOP_REGISTER(VerticalLayoutGroup, "UI.VerticalLayoutGroup");

void LayoutGroup::Describe(Fields& f) {
    f("padding", padding)("spacing", spacing)("childAlignment", childAlignment);
}

void LayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const Rect area = self->LayoutRect();

    std::vector<RectTransform*> children;
    std::vector<Vector2> sizes;
    for (Transform* t : transform().children()) {
        SceneObject* o = t->gameObject();
        if (!o->activeInHierarchy()) continue;
        auto* r = o->GetComponent<RectTransform>();
        if (!r) continue;
        children.push_back(r);
        // Measured before any anchors change, because a stretched child's size depends on them.
        sizes.push_back(r->LayoutRect().size());
    }
    if (children.empty()) return;

    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    // Distances measured from the top left of the area, y down.
    const Vector2 inner(area.width - padding.horizontal(), area.height - padding.vertical());
    const Vector2 start(static_cast<float>(padding.left), static_cast<float>(padding.top));
    const Vector2 fraction(HorizontalFraction(childAlignment),
                           VerticalFractionFromTop(childAlignment));

    float run = spacing * static_cast<float>(children.size() - 1);
    for (const Vector2& s : sizes)
        run += s[main];
    // With an inner width of 400, three children of 100 and spacing 10, the run is 320; a fraction
    // of 0.5 starts it at 40 plus the left padding.
    float along = start[main] + (inner[main] - run) * fraction[main];

    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& r = *children[i];
        const Vector2 size = sizes[i];
        Vector2 topLeft;
        topLeft[main] = along;
        topLeft[cross] = start[cross] + (inner[cross] - size[cross]) * fraction[cross];
        along += size[main] + spacing;
        // Anchored at the parent's top left; the pivot stays where authored.
        r.anchorMin = r.anchorMax = Vector2(0, 1);
        r.sizeDelta = size;
        // Goes from the top left corner, y down, to the pivot, y up: corner (10, 20), size (100,
        // 40) and a centred pivot give (60, -40).
        r.anchoredPosition =
            Vector2(topLeft.x + r.pivot.x * size.x, -(topLeft.y + (1 - r.pivot.y) * size.y));
    }
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    for (LayoutGroup* g : rect.gameObject()->GetComponents<LayoutGroup>())
        if (g->enabled()) g->SetLayout();
    // The descent stops at a child without a RectTransform; a disabled group is skipped, but its
    // children are still visited.
    for (Transform* t : rect.transform().children())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>())
            ForceRebuildLayoutImmediate(*r);
}

}  // namespace platform::ui
