/*
 * Changes a pen's kind by passing the pen's describe() a local visitor that writes one named
 * enumeration field and leaves whatever else it is shown untouched.
 */
#pragma once

// A pen's kind is scene data: tests set it the way the scene loader does, through its field declaration.

#include <span>
#include <string>
#include <string_view>

#include "engine/scene/FieldVisitor.h"
#include "game/core/Enums.h"
#include "game/ranch/DropAnimalPlaceTrigger.h"

namespace gametest {

inline void setPenKind(game::DropAnimalPlaceTrigger& pen, game::Enums kind) {
    using namespace engine;
    struct KindSetter : FieldVisitor {
        explicit KindSetter(game::Enums k) : kind(k) {}
        game::Enums kind;
        void field(std::string_view, bool&) override {}
        void field(std::string_view, int&) override {}
        void field(std::string_view, float&) override {}
        void field(std::string_view, std::string&) override {}
        void field(std::string_view, glm::vec2&) override {}
        void field(std::string_view, glm::vec3&) override {}
        void field(std::string_view, glm::vec4&) override {}
        void field(std::string_view, ObjectRef&) override {}
        void field(std::string_view, TemplateRef&) override {}
        void componentRef(std::string_view, ComponentRefBase&, std::string_view, Component* (*)(SceneObject&)) override {}
        // The kind travels as its integer value and the list of names is ignored, so nothing here
        // checks that the number has a name. If the pen declares no enumeration called
        // "animalType", the call ends without an error and the pen keeps its old kind, so this
        // string must follow the field's name.
        void enumeration(std::string_view name, int& value, std::span<const std::string_view>) override {
            if (name == "animalType") value = static_cast<int>(kind);
        }
        void list(std::string_view, ListAccess&) override {}
        void record(std::string_view, RecordAccess&) override {}
    } setter(kind);
    pen.describe(setter);
}

}  // namespace gametest
