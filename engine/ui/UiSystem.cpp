/*
 * Draws the scene's canvases each frame and routes pointers and dialog keys to what lies on them.
 * Drawing, hit testing and the dialog search share walk(), which places each object from its
 * parent's placement and hands it to a visitor, so they agree on the layout. update() paints from
 * back to front; collectHits() gathers in the same order and find() reads it backwards. A press
 * records its targets in pointers_ under the pointer's id, and later moves, the release or a
 * cancel act through that record.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraDirector.h"
#include "engine/render/Display.h"
#include "engine/render/DrawQueue.h"
#include "engine/render/ImageStore.h"
#include "engine/scene/CastMemo.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogKeys.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IconPainter.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiPainter.h"

namespace engine {

namespace {
constexpr const char* kHookName = "ui.canvases";
// In points, so dragThreshold() turns it into 24 pixels at a pixel ratio of 2.
constexpr float kDragThresholdPoints = 12.0f;

const glm::vec4 kNoClip = DrawBatch{}.clip;

// Clips hold minimum x, minimum y, maximum x, maximum y. Two that do not meet give a minimum above
// its maximum, which insideClip() rejects for every point.
glm::vec4 intersect(const glm::vec4& a, const glm::vec4& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}

bool insideClip(const glm::vec4& clip, const glm::vec2& p) {
    return p.x >= clip.x && p.y >= clip.y && p.x <= clip.z && p.y <= clip.w;
}

// Root index, then sibling indices down to the object: comparing these gives tree order.
std::vector<std::size_t> treePath(const Scene& scene, const SceneObject& object) {
    // The third child of the first child of the second root gets {1, 0, 2}. An ancestor's path is
    // a prefix of its descendants' paths, so it sorts before them.
    std::vector<std::size_t> path;
    const SceneObject* o = &object;
    while (const Transform* p = o->transform().parent()) {
        path.push_back(o->transform().siblingIndex());
        o = &p->object();
    }
    const auto roots = scene.roots();
    path.push_back(static_cast<std::size_t>(std::find(roots.begin(), roots.end(), o) - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

// What an interface walk needs to know of a component, found once per class (CastMemo).
enum Role : unsigned {
    // One bit each, so the roles of all components on an object can be or-ed together and tested
    // with a mask.
    kCanvas = 1u << 0,
    kLayout = 1u << 1,
    kSlider = 1u << 2,
    kButton = 1u << 3,
    kScroll = 1u << 4,
    kGraphic = 1u << 5,
};

unsigned rolesOf(Component& c) {
    // Keyed by the dynamic type, so the six casts run once per class and thread. Callers rely on
    // these bits for their static_casts.
    thread_local CastMemo memo;
    const std::type_info& type = typeid(c);
    unsigned roles = memo.find(type);
    if (roles != CastMemo::kUnknown) return roles;
    roles = (dynamic_cast<Canvas*>(&c) ? kCanvas : 0u) | (dynamic_cast<RectLayout*>(&c) ? kLayout : 0u) |
            (dynamic_cast<Slider*>(&c) ? kSlider : 0u) | (dynamic_cast<Button*>(&c) ? kButton : 0u) |
            (dynamic_cast<ScrollView*>(&c) ? kScroll : 0u) | (dynamic_cast<Graphic*>(&c) ? kGraphic : 0u);
    memo.note(type, roles);
    return roles;
}

// The first component of this type that is active and enabled; a disabled one does not hide an
// enabled one after it.
template <class T>
T* running(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        T* t = componentCast<T>(c.get());
        if (t && t->isActiveAndEnabled()) return t;
    }
    return nullptr;
}

// Something on the canvas's own object or below it runs: a canvas without is skipped whole, which
// changes nothing, as walking it would draw nothing, touch nothing and move no fill or content.
bool hasContent(const Canvas& canvas) {
    const SceneObject& o = canvas.object();
    const Transform& t = o.transform();
    // An active child counts whatever it carries. Looking deeper would cost a walk, and a wrong
    // yes only means walking a canvas that draws nothing.
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const SceneObject& child = t.child(i).object();
        if (!child.destroyed() && child.activeInHierarchy()) return true;
    }
    for (const auto& c : o.components()) {
        Component* p = c.get();
        if (p == &canvas || !p->isActiveAndEnabled()) continue;
        if (rolesOf(*p) & (kGraphic | kSlider | kButton | kScroll)) return true;
    }
    return false;
}
}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {
    // The queue it draws into and the camera world canvases face and are projected through; their
    // hooks run ahead of ours in the presentation stage by their places in HookOrder.
    scene_.system<DrawQueue>();
    scene_.system<CameraDirector>();
    IconPainter::paintAll(scene_.system<ImageStore>());
    // The hook captures this object, so the destructor has to remove it by the same name.
    scene_.loop().addHook(FrameStage::Presentation, HookOrder::Interface, kHookName, [this](float) { update(); });
}

UiSystem::~UiSystem() { scene_.loop().removeHook(kHookName); }

Font& UiSystem::font() { return scene_.system<Font>(); }

float UiSystem::dragThreshold() const {
    // Without a display the ratio is taken as 1, and the threshold stays at 12 pixels.
    const Display* d = scene_.findSystem<Display>();
    return kDragThresholdPoints * (d ? d->pixelRatio() : 1.0f);
}

void UiSystem::addCanvas(Canvas& canvas) {
    // Registering twice has no effect; a second entry would draw the canvas twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

// The list holds plain pointers, so a canvas has to be taken out before it is destroyed.
void UiSystem::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    drawOrder(out, false);
    return out;
}

void UiSystem::drawOrder(std::vector<Canvas*>& out, bool withContent) const {
    struct Entry {
        Canvas* canvas;
        std::vector<std::size_t> path;
    };
    // Paths are built once per canvas up front, so the sort does not climb the tree at every
    // comparison.
    std::vector<Entry> entries;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        if (withContent && !hasContent(*c)) continue;
        // A canvas inside another canvas's tree is drawn on its own, not as part of the outer one.
        entries.push_back({c, treePath(scene_, c->object())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const bool aScreen = a.canvas->mode == CanvasMode::Screen;
        const bool bScreen = b.canvas->mode == CanvasMode::Screen;
        // World canvases come first and so lie under the screen ones, whatever their sort orders.
        // Among the same kind a lower sortOrder is drawn earlier, and tree order settles ties.
        if (aScreen != bScreen) return !aScreen;
        if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
        return a.path < b.path;
    });
    // Cleared rather than replaced, so a vector reused every frame keeps its memory.
    out.clear();
    for (const Entry& e : entries) out.push_back(e.canvas);
}

template <class Visit>
void UiSystem::walk(Canvas& canvas, Visit&& visit) {
    walkObject(canvas.object(), {}, kNoClip, canvas, true, visit);
}

// Visits an object before its children, in sibling order, so parents are painted beneath their
// children and later siblings on top. The placement and the clip are passed down by value of the
// step above; nothing is read back from the children.
template <class Visit>
void UiSystem::walkObject(SceneObject& object, const RectLayout::Placement& parent, const glm::vec4& clip,
                          Canvas& canvas, bool root, Visit& visit) {
    if (object.destroyed() || !object.activeInHierarchy()) return;
    // One pass finds the first canvas and the first rect layout, as getComponent would, and what else
    // there is to do.
    unsigned all = 0;
    const RectLayout* layout = nullptr;
    for (const auto& c : object.components()) {
        if (c->destroyed()) continue;
        const unsigned roles = rolesOf(*c);
        if (!layout && (roles & kLayout)) layout = static_cast<const RectLayout*>(c.get());
        all |= roles;
    }
    // An inner canvas has its own walk, and entering it here would paint its elements twice. A
    // disabled one ends the walk too, so its subtree stays hidden.
    if (!root && (all & kCanvas)) return;

    RectLayout::Placement here = parent;
    if (root) {
        // The root takes the canvas's rect even if it has a layout of its own. Below it, an object
        // without a layout passes its parent's placement on unchanged.
        here = {canvas.rootRect(), glm::mat3(1.0f)};
    } else if (layout) {
        here = layout->placeIn(parent);
    }
    // Before the children are placed: a slider moves its fill rect, a scroll view its content.
    if (all & (kSlider | kButton | kScroll)) {
        for (const auto& c : object.components()) {
            Component* p = c.get();
            if (p->destroyed() || !p->isActiveAndEnabled()) continue;
            const unsigned roles = rolesOf(*p);
            if (roles & kSlider) static_cast<Slider*>(p)->applyFill();
            if (roles & kButton) static_cast<Button*>(p)->refreshTint();
            if (roles & kScroll) static_cast<ScrollView*>(p)->keepInRange();
        }
    }
    // The object itself gets the outer clip; only its children are held to a scroll view's rect.
    visit(object, here, clip, (all & kGraphic) != 0);

    glm::vec4 inner = clip;
    // Clips are in pixels, so only screen canvases narrow them. A rotated viewport clips to the
    // upright box around its corners.
    if (canvas.mode == CanvasMode::Screen && (all & kScroll) && running<ScrollView>(object)) {
        const CanvasRect& r = here.rect;
        const glm::vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
        glm::vec2 lo(std::numeric_limits<float>::max());
        glm::vec2 hi(-std::numeric_limits<float>::max());
        for (const glm::vec2& c : corners) {
            const glm::vec2 px = canvas.canvasToPixel(glm::vec2(here.toCanvas * glm::vec3(c, 1.0f)));
            lo = glm::min(lo, px);
            hi = glm::max(hi, px);
        }
        // Intersecting with the clip from above keeps a nested list inside the outer one as well.
        inner = intersect(clip, {lo.x, lo.y, hi.x, hi.y});
    }
    const Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        walkObject(t.child(i).object(), here, inner, canvas, false, visit);
    }
}

void UiSystem::update() {
    DrawQueue& queue = scene_.system<DrawQueue>();
    const Camera* camera = Camera::main(scene_);  // found once for every world canvas
    // order_ and painter_ are members so that their memory is reused from frame to frame.
    drawOrder(order_, true);
    for (Canvas* canvas : order_) {
        const bool screen = canvas->mode == CanvasMode::Screen;
        glm::mat4 toOutput(1.0f);
        if (screen) {
            const float s = canvas->scaleFactor();
            // Screen canvases only scale: at factor 2, canvas position 10 lands on pixel 20.
            toOutput[0][0] = s;
            toOutput[1][1] = s;
        } else {
            toOutput = canvas->canvasToWorld(camera);
        }
        UiPainter& painter = painter_;
        painter.begin(toOutput);
        walk(*canvas, [&](SceneObject& o, const RectLayout::Placement& p, const glm::vec4& clip, bool graphics) {
            if (!graphics) return;
            bool placed = false;
            for (const auto& c : o.components()) {
                if (c->destroyed() || !(rolesOf(*c) & kGraphic)) continue;
                auto* g = static_cast<Graphic*>(c.get());
                if (!g->isActiveAndEnabled()) continue;
                // Set at the first running graphic and shared by the others on the object, which
                // paint in component order.
                if (!placed) painter.setElement(p, clip);
                placed = true;
                g->paint(painter);
            }
        });
        painter.flush(queue, screen ? DrawSpace::Screen : DrawSpace::World, canvas->batchLayer(),
                      screen ? false : canvas->depthTest);
    }
}

// ---- pointers -------------------------------------------------------------------------------

std::vector<UiSystem::Hit> UiSystem::collectHits() {
    std::vector<Hit> hits;
    std::vector<Canvas*> canvases;
    drawOrder(canvases, true);
    for (Canvas* canvas : canvases) {
        walk(*canvas, [&](SceneObject& o, const RectLayout::Placement& p, const glm::vec4& clip, bool graphics) {
            if (!graphics) return;
            for (const auto& c : o.components()) {
                if (c->destroyed() || !(rolesOf(*c) & kGraphic)) continue;
                auto* g = static_cast<Graphic*>(c.get());
                if (!g->isActiveAndEnabled()) continue;
                const bool stick = componentCast<Joystick>(g) != nullptr;
                // A joystick is recorded even when it is no raycast target, as find() treats it
                // apart from elements.
                if (!stick && !g->raycastTarget) continue;
                // Scaled to nothing (a pop-in at its start): nothing there to touch.
                if (std::abs(glm::determinant(p.toCanvas)) < 1e-12f) continue;
                // The inverse is stored so that find() only has to multiply. Placements are frozen
                // at this moment, so callers gather hits anew for each query.
                hits.push_back({o.ref(), g, canvas, glm::inverse(p.toCanvas), p.rect, clip, stick});
            }
        });
    }
    return hits;
}

UiSystem::Found UiSystem::find(const std::vector<Hit>& hits, glm::vec2 pixel) const {
    Found found;
    const Camera* camera = Camera::main(scene_);
    // The pixel is mapped once per canvas and the outcome kept, failures included, however many
    // elements the canvas has.
    std::map<const Canvas*, std::pair<bool, glm::vec2>> onCanvas;
    // Hits are in draw order, so going backwards meets the topmost first.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        auto at = onCanvas.find(it->canvas);
        if (at == onCanvas.end()) {
            glm::vec2 cp(0.0f);
            const bool ok = it->canvas->pixelToCanvas(pixel, cp, camera);
            at = onCanvas.emplace(it->canvas, std::make_pair(ok, cp)).first;
        }
        // The clip is tested in pixels, the rect below in the element's own units, which keeps the
        // test exact for rotated elements.
        if (!at->second.first || !insideClip(it->clip, pixel)) continue;
        const glm::vec2 local(it->fromCanvas * glm::vec3(at->second.second, 1.0f));
        if (!it->rect.contains(local)) continue;
        if (it->joystick) {
            // Only a joystick on a screen canvas can be held, and only where no element is.
            if (!found.joystick && it->canvas->mode == CanvasMode::Screen) {
                found.joystick = static_cast<const Joystick*>(it->graphic);
                found.local = local;
            }
            continue;
        }
        found.element = it->object;
        return found;
    }
    return found;
}

Button* UiSystem::buttonFor(SceneObject* object) const {
    for (SceneObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
        // Climbing lets a press on a label inside a button reach the button. The object is checked
        // before the canvas test, so a button on the canvas's own object counts.
        if (Button* b = running<Button>(*o)) return b;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

PointerEvents* UiSystem::pointerEventsFor(SceneObject* object) const {
    for (SceneObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
        // Climbs as buttonFor() does, and stops at the nearest canvas.
        if (PointerEvents* e = running<PointerEvents>(*o)) return e;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

bool UiSystem::pointerDown(int pointerId, glm::vec2 pixel) {
    pointerPixel_ = pixel;
    pointerSeen_ = true;
    // A second press with an id still held ends the first one, so its button or joystick is not
    // left pressed.
    if (pointers_.count(pointerId)) cancelPointer(pointerId);
    const std::vector<Hit> hits = collectHits();
    const Found f = find(hits, pixel);
    if (f.element) {
        Pointer p;
        p.down = p.last = pixel;
        SceneObject* o = f.element.get();
        // A button that is not interactable gets no press, but the element still claims the
        // pointer and the result is true.
        if (Button* b = buttonFor(o); b && b->interactable) {
            b->setPressed(true);
            p.button = b;
        }
        // Searched independently of the button: a press on a button in a list records both, and
        // pointerMove() decides whether it becomes a drag.
        for (SceneObject* s = o; s; s = s->transform().parent() ? &s->transform().parent()->object() : nullptr) {
            if (ScrollView* view = running<ScrollView>(*s)) {
                p.scroll = view;
                break;
            }
            if (s->getComponent<Canvas>()) break;
        }
        p.events = pointerEventsFor(o);
        pointers_[pointerId] = p;
        // Raised after the record is stored, so a handler that cancels pointers finds this press.
        if (PointerEvents* e = p.events.get()) e->onPress.raise(pixel);
        return true;
    }
    if (Joystick* stick = f.joystick.get()) {
        // A touch the joystick refuses leaves no record, and its later moves are ignored.
        if (stick->beginTouch(pointerId, f.local)) {
            Pointer p;
            p.down = p.last = pixel;
            p.joystick = stick;
            pointers_[pointerId] = p;
        }
    }
    // Only a press on an element returns true; taking hold of a joystick gives false as well.
    return false;
}

void UiSystem::pointerMove(int pointerId, glm::vec2 pixel) {
    pointerPixel_ = pixel;
    auto it = pointers_.find(pointerId);
    // A pointer that is not pressed only updates the remembered position.
    if (it == pointers_.end()) return;
    Pointer& p = it->second;
    if (Joystick* stick = p.joystick.get()) {
        const Canvas* canvas = stick->object().getComponentInParent<Canvas>();
        const RectLayout::Placement place = RectLayout::placementOf(stick->object());
        glm::vec2 cp(0.0f);
        if (canvas && canvas->pixelToCanvas(pixel, cp) && std::abs(glm::determinant(place.toCanvas)) > 1e-12f) {
            stick->moveTouch(pointerId, glm::vec2(glm::inverse(place.toCanvas) * glm::vec3(cp, 1.0f)));
        }
    }
    ScrollView* scroll = p.scroll.get();
    // Measured from where the press began, so many small moves add up. Once set, dragging stays on
    // until the pointer ends, even if it returns to its start.
    if (scroll && !p.dragging && glm::length(pixel - p.down) > dragThreshold()) {
        // The press becomes a drag of the list: the button under it will not click.
        p.dragging = true;
        if (Button* b = p.button.get()) b->setPressed(false);
        // Without the reference, moving back over the button cannot press it again.
        p.button = Ref<Button>();
    }
    if (scroll && p.dragging) {
        const Canvas* canvas = scroll->object().getComponentInParent<Canvas>();
        glm::vec2 from(0.0f), to(0.0f);
        // Covers only the step since the last move, so the list does not jump by the whole
        // threshold when a drag starts. Both ends are mapped before subtracting, as the mapping
        // need not be a plain scale.
        if (canvas && canvas->pixelToCanvas(p.last, from) && canvas->pixelToCanvas(pixel, to)) scroll->dragBy(to - from);
    }
    if (Button* b = p.button.get()) {
        // The pressed look goes when the pointer slides off and returns when it comes back. Hits
        // are gathered only while a button is held, since that walks every canvas with content.
        const Found f = find(collectHits(), pixel);
        b->setPressed(f.element && buttonFor(f.element.get()) == b);
    }
    p.last = pixel;
    // Comes last because p refers into pointers_, and a handler that cancels the pointer would
    // erase it.
    if (PointerEvents* e = p.events.get()) e->onDrag.raise(pixel);
}

void UiSystem::pointerUp(int pointerId, glm::vec2 pixel) {
    pointerPixel_ = pixel;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // Copied and erased before anything is notified, so handlers that press or cancel again do not
    // meet the finished record.
    const Pointer p = it->second;
    pointers_.erase(it);
    if (Joystick* stick = p.joystick.get()) stick->endTouch(pointerId);
    if (PointerEvents* e = p.events.get()) e->onRelease.raise(pixel);
    if (Button* b = p.button.get()) {
        // Gathered after onRelease, so changes its handlers make to the layout count. The click
        // needs the release to be over the button that was pressed, and the pressed state is
        // cleared before it.
        const std::vector<Hit> hits = collectHits();
        const Found f = find(hits, pixel);
        const bool over = f.element && buttonFor(f.element.get()) == b;
        b->setPressed(false);
        if (over) b->click();
    }
}

// Ends a press as pointerUp() does, but without onRelease and without a click.
void UiSystem::cancelPointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const Pointer p = it->second;
    pointers_.erase(it);
    if (Joystick* stick = p.joystick.get()) stick->endTouch(pointerId);
    if (Button* b = p.button.get()) b->setPressed(false);
}

void UiSystem::cancelPointers() {
    while (!pointers_.empty()) cancelPointer(pointers_.begin()->first);
}

SceneObject* UiSystem::elementAt(glm::vec2 pixel) {
    const std::vector<Hit> hits = collectHits();
    const Found f = find(hits, pixel);
    // Null where nothing is hit, and also where there is only a joystick.
    return f.element.get();
}

// ---- dialog keys ----------------------------------------------------------------------------

bool UiSystem::pressDialogButton(bool cancelButton) {
    DialogKeys* top = nullptr;
    // Takes canvases without visible content too, because hasContent() does not count dialog keys.
    // Each match replaces the one before, so the last in draw order, the topmost, remains.
    for (Canvas* canvas : canvasesInDrawOrder()) {
        walk(*canvas, [&](SceneObject& o, const RectLayout::Placement& place, const glm::vec4&, bool) {
            // A dialog put away by shrinking it to nothing is not open.
            if (DialogKeys* d = running<DialogKeys>(o); d && std::abs(glm::determinant(place.toCanvas)) > 1e-9f) top = d;
        });
    }
    if (!top) return false;
    // The topmost dialog answers alone, even when it has no button for this key.
    Button* b = cancelButton ? top->cancelButton.get() : top->defaultButton.get();
    // False when the dialog has no button for the key; otherwise the result of click() is passed
    // on to submit() or cancel().
    return b && b->click();
}

bool UiSystem::submit() { return pressDialogButton(false); }

bool UiSystem::cancel() { return pressDialogButton(true); }

}  // namespace engine
