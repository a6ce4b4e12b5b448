/*
 * Arranges the active children in a grid by writing their anchors, size and position. The cells
 * are first measured as one block, the block is aligned inside the padded area, and each child
 * then gets the cell of its index.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/scene/Registry.h"
#include "platform/scene/Validation.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

GLOOP_REGISTER(GridLayoutGroup, "UI.GridLayoutGroup");

void GridLayoutGroup::Describe(Fields& f) {
    LayoutGroup::Describe(f);
    f("cellSize", cellSize)("cellSpacing", cellSpacing)("constraintCount", constraintCount);
}

void GridLayoutGroup::Validate(ValidationReport& report) {
    if (constraintCount < 1) report.Problem("constraintCount", "a row needs at least one cell");
    if (cellSize.x <= 0 || cellSize.y <= 0) report.Problem("cellSize", "cells need a size above 0");
}

void GridLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    const Rect area = self->LayoutRect();

    std::vector<RectTransform*> children;
    for (Transform* t : transform().children()) {
        SceneObject* o = t->gameObject();
        if (!o->activeInHierarchy()) continue;
        if (auto* r = o->GetComponent<RectTransform>()) children.push_back(r);
    }
    // Also keeps the row count below from dividing by zero columns.
    if (children.empty()) return;

    const int count = static_cast<int>(children.size());
    // No more columns than children, so a short single row is aligned by its real width. Five
    // children at three per row give 3 columns and (5 + 2) / 3 = 2 rows; two children give 2
    // columns and 1 row.
    const int columns = std::min(std::max(constraintCount, 1), count);
    const int rows = (count + columns - 1) / columns;
    // Distances measured from the top left of the area, y down.
    const Vector2 inner(area.width - padding.horizontal(), area.height - padding.vertical());
    const Vector2 block(columns * cellSize.x + (columns - 1) * cellSpacing.x,
                        rows * cellSize.y + (rows - 1) * cellSpacing.y);
    // A block larger than the area makes the difference negative, and the block then sticks out by
    // the same fractions.
    const Vector2 start(
        padding.left + (inner.x - block.x) * HorizontalFraction(childAlignment),
        padding.top + (inner.y - block.y) * VerticalFractionFromTop(childAlignment));

    for (int i = 0; i < count; ++i) {
        RectTransform& r = *children[i];
        const Vector2 topLeft(start.x + (i % columns) * (cellSize.x + cellSpacing.x),
                              start.y + (i / columns) * (cellSize.y + cellSpacing.y));
        // Anchored to the parent's top left, where y points up, hence the minus sign. With a
        // centred pivot and 100 × 100 cells, a cell at (110, 0) gives the position (160, -50).
        r.anchorMin = r.anchorMax = Vector2(0, 1);
        r.sizeDelta = cellSize;
        r.anchoredPosition = Vector2(topLeft.x + r.pivot.x * cellSize.x,
                                     -(topLeft.y + (1 - r.pivot.y) * cellSize.y));
    }
}

}  // namespace platform::ui
