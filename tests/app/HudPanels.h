// The HUD's panels as a player sees them: each top-level element of Interface/Hud that shows, with the
// rectangle round it and everything shown inside or hanging from it (a caption under a picture counts).
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectLayout.h"

namespace hudtest {

struct Panel {
    std::string name;
    engine::CanvasRect rect;
};

enum class Units { Canvas, Pixels };

inline void extend(const engine::SceneObject& o, Units units, bool& any, engine::CanvasRect& out) {
    if (!o.activeInHierarchy()) return;
    if (const engine::RectLayout* r = o.getComponent<engine::RectLayout>()) {
        const engine::CanvasRect own = units == Units::Pixels ? r->screenRect() : r->canvasRect();
        out = any ? out.united(own) : own;
        any = true;
    }
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) extend(o.transform().child(i).object(), units, any, out);
}

inline std::vector<Panel> hudPanels(engine::Scene& scene, Units units) {
    std::vector<Panel> panels;
    engine::SceneObject* hud = scene.find("Interface/Hud");
    if (!hud) return panels;
    for (std::size_t i = 0; i < hud->transform().childCount(); ++i) {
        const engine::SceneObject& o = hud->transform().child(i).object();
        bool any = false;
        engine::CanvasRect rect;
        extend(o, units, any, rect);
        if (any) panels.push_back({o.name(), rect});
    }
    return panels;
}

}  // namespace hudtest
