#pragma once
// A grid: the active children, in sibling order, fill rows of
// `constraintCount` cells from the top left, each child sized to `cellSize`,
// with `cellSpacing` between cells. The block of cells sits inside the
// rectangle less the padding by childAlignment.

#include "platform/ui/LayoutGroup.h"

namespace platform::ui {

class GridLayoutGroup : public LayoutGroup {
public:
    GridLayoutGroup() : LayoutGroup(false) {}

    Vector2 cellSize{100, 100};
    Vector2 cellSpacing{0, 0};
    // Cells per row; at least 1.
    int constraintCount = 1;

    void Describe(Fields& f) override;
    void Validate(ValidationReport& report) override;
    void SetLayout() override;
};

}  // namespace platform::ui
