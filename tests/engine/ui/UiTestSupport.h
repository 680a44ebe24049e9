#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/render/Display.h"
#include "engine/render/DrawQueue.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

// A scene with a 1080 × 1920 display and a screen canvas made for it, so one canvas unit is one pixel.
class UiScene : public ::testing::Test {
protected:
    UiScene() {
        scene.system<engine::Display>().setSize({1080.0f, 1920.0f});
        canvasObject = &scene.createObject("Canvas");
        canvas = &canvasObject->addComponent<engine::Canvas>();
    }

    // An element under `parent` with a point anchor at `anchor`, pivot in the middle.
    engine::RectLayout& element(const std::string& name, engine::SceneObject* parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size) {
        engine::SceneObject& o = scene.createObject(name, parent ? parent : canvasObject);
        auto& r = o.addComponent<engine::RectLayout>();
        r.anchorMin = r.anchorMax = anchor;
        r.anchoredPosition = position;
        r.sizeDelta = size;
        return r;
    }

    // A plain image element centred at `centre` (pixels, since one unit is one pixel).
    engine::Image& imageAt(const std::string& name, glm::vec2 centre, glm::vec2 size,
                           engine::SceneObject* parent = nullptr) {
        engine::RectLayout& r = element(name, parent, {0.0f, 0.0f}, centre, size);
        return r.object().addComponent<engine::Image>();
    }

    engine::UiSystem& ui() { return scene.system<engine::UiSystem>(); }
    const std::vector<engine::DrawBatch>& drawn() {
        scene.frame(1.0f / 60.0f);
        return scene.system<engine::DrawQueue>().batches();
    }

    engine::Scene scene;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};

// Total area of the triangles of `batches`, and the box around them.
struct Coverage {
    float area = 0.0f;
    engine::CanvasRect bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
    std::size_t triangles = 0;
};

inline Coverage coverage(const std::vector<engine::DrawBatch>& batches) {
    Coverage c;
    for (const engine::DrawBatch& b : batches) {
        for (std::size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
            const glm::vec2 a(b.vertices[i].position), p(b.vertices[i + 1].position), q(b.vertices[i + 2].position);
            c.area += 0.5f * std::abs((p.x - a.x) * (q.y - a.y) - (q.x - a.x) * (p.y - a.y));
            for (const glm::vec2& v : {a, p, q}) c.bounds = c.bounds.united({v, v});
            ++c.triangles;
        }
    }
    return c;
}

}  // namespace uitest
