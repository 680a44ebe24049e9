#pragma once

#include <string>

namespace engine {

// A template asset named by its path under the assets folder; the loader fills in `data`.
struct TemplateRef {
    std::string path;            // e.g. "templates/crate.json"; empty means none
    const void* data = nullptr;  // the parsed template, owned by the template library

    bool empty() const { return path.empty(); }  // names no template
};

}  // namespace engine
