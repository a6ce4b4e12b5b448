/*
 * Computes where a UI object sits, in canvas units and on the screen. Rectangles come from
 * LayoutRect, which climbs the parents through LayoutRectOf until a canvas or the screen supplies
 * the root. Scales come separately from ScreenMapping, which climbs through MappingOf;
 * GetWorldRect joins the two. Results are not stored here, so a call sees the current anchors and
 * parents.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Screen.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

GLOOP_REGISTER(RectTransform, "UI.RectTransform");

void RectTransform::Describe(Fields& f) {
    f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)(
        "anchoredPosition", anchoredPosition)("sizeDelta", sizeDelta);
}

namespace {
const Transform* ParentOf(const Transform& t) {
    return t.parent();
}
}  // namespace

Rect RectTransform::LayoutRectOf(const Transform& t) {
    SceneObject* o = t.gameObject();
    if (auto* c = o->GetComponent<Canvas>()) return c->layoutRect();
    if (auto* r = o->GetComponent<RectTransform>()) return r->LayoutRect();
    if (const Transform* p = ParentOf(t)) return LayoutRectOf(*p);
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

RectTransform::Mapping RectTransform::MappingOf(const Transform& t) {
    SceneObject* o = t.gameObject();
    if (auto* c = o->GetComponent<Canvas>()) {
        const float s = c->scaleFactor();
        return {{s, s}, {0, 0}};
    }
    if (auto* r = o->GetComponent<RectTransform>()) return r->ScreenMapping();
    if (const Transform* p = ParentOf(t)) return MappingOf(*p);
    return {};
}

Rect RectTransform::ParentLayoutRect() const {
    const Transform* p = transform().parent();
    if (!p) return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return LayoutRectOf(*p);
}

Rect RectTransform::LayoutRect() const {
    if (auto* c = GetComponent<Canvas>()) return c->layoutRect();
    const Rect parent = ParentLayoutRect();
    const Vector2 lo = parent.min() + anchorMin * parent.size();
    const Vector2 hi = parent.min() + anchorMax * parent.size();
    // Stretched across a parent 800 wide (anchors 0 and 1) with sizeDelta -40, pivot 0.5 and no
    // offset, the width is 760, the pivot lands at 400 and the left edge at 20.
    const Vector2 size = (hi - lo) + sizeDelta;
    const Vector2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
    const Vector2 min = pivotAt - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    const Rect r = LayoutRect();
    return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

RectTransform::Mapping RectTransform::ScreenMapping() const {
    if (auto* c = GetComponent<Canvas>()) {
        const float s = c->scaleFactor();
        return {{s, s}, {0, 0}};
    }
    const Transform* p = transform().parent();
    const Mapping parent = p ? MappingOf(*p) : Mapping{};
    // This object's scale applies around its pivot, inside the parent's mapping.
    const Rect r = LayoutRect();
    const Vector2 pivotAt = r.min() + r.size() * pivot;
    const Vector2 s(transform().localScale());
    Mapping m;
    m.scale = parent.scale * s;
    // Chosen so the pivot stays where the parent's mapping puts it. With parent scale 2 and offset
    // 0, pivot at 100 and own scale 0.5, the scale is 1 and the offset 100, so 100 still maps to
    // 200.
    m.offset = parent.Apply(pivotAt - pivotAt * s);
    return m;
}

Rect RectTransform::GetWorldRect() const {
    return ScreenMapping().Apply(LayoutRect());
}

void RectTransform::SetSizeWithCurrentAnchors(const Vector2& size) {
    const Rect parent = ParentLayoutRect();
    // LayoutRect adds the anchor span back: for width 300 over a span of 400, sizeDelta becomes
    // -100.
    sizeDelta = size - (anchorMax - anchorMin) * parent.size();
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

}  // namespace platform::ui
