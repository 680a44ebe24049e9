#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/render/ImageStore.h"
#include "engine/ui/IconPainter.h"

namespace uitest {

// The icon `name` is in `store` at the painter's size and looks like a picture: a shape with clear
// surroundings, something drawn, and antialiased edges.
inline void expectPaintedIcon(const engine::ImageStore& store, const std::string& name) {
    const engine::StoredImage* img = store.get(store.find(name));
    ASSERT_NE(img, nullptr) << name;
    EXPECT_EQ(img->width, engine::IconPainter::kDefaultSize);
    int clear = 0, solid = 0, edge = 0;
    for (std::size_t i = 3; i < img->rgba.size(); i += 4) {
        const int a = img->rgba[i];
        (a == 0 ? clear : a >= 250 ? solid : edge)++;
    }
    EXPECT_GT(clear, 0) << name << ": a shape, not a filled square";
    EXPECT_GT(solid + edge, 500) << name << ": something is drawn";
    EXPECT_GT(edge, 20) << name << ": antialiased edges";
}

}  // namespace uitest
