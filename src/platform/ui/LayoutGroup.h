#pragma once
// Rows and columns: a layout group places its active children one after
// another, in sibling order, inside its rectangle less the padding, with
// `spacing` between them. Children keep their sizes; the run as a whole and
// each child across it sit by childAlignment. Groups lay out again before
// every frame is drawn; LayoutRebuilder does it at once.

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui {

class RectTransform;

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Describe(Fields& f) override;
    void LateUpdate() override { SetLayout(); }
    // Places the children now.
    virtual void SetLayout();

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class LayoutRebuilder {
public:
    // Lays out the groups on `rect` and below it, parents before children.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

}  // namespace platform::ui
