#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Handle.h"
#include "engine/scene/TemplateRef.h"

namespace engine {

class FieldVisitor;
class SceneObject;

// Names for the values of an enumeration, indexed by value, so scene files can say "Large" not 0.
// Specialise with `static constexpr std::string_view names[] = {...};` for an enum that wants names.
template <class E>
struct EnumNames {};

template <class E>
concept HasEnumNames = requires { EnumNames<E>::names; };

// A plain record with its own field list, nested inside a component (a pool entry, a price row).
template <class R>
concept Describable = requires(R& r, FieldVisitor& v) { r.describe(v); };

// How a visitor reaches the elements of a list field without knowing the element type.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual std::size_t size() const = 0;                         // elements now
    virtual void resize(std::size_t n) = 0;                       // readers size the list first
    virtual void visitElement(std::size_t i, FieldVisitor& v) = 0;  // visits element i as an unnamed field
};

// How a visitor reaches the fields of a nested record.
class RecordAccess {
public:
    virtual ~RecordAccess() = default;
    virtual void visitFields(FieldVisitor& v) = 0;  // the record's own field list
};

// Walks the fields a component declares once, in its describe(): scene loading, cloning and the
// debug inspector are all visitors. An empty name means "the current value itself" (a list element).
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void field(std::string_view name, bool& value) = 0;         // true / false
    virtual void field(std::string_view name, int& value) = 0;          // whole number
    virtual void field(std::string_view name, float& value) = 0;        // number
    virtual void field(std::string_view name, std::string& value) = 0;  // text
    virtual void field(std::string_view name, glm::vec2& value) = 0;    // [x, y]
    virtual void field(std::string_view name, glm::vec3& value) = 0;    // [x, y, z]
    virtual void field(std::string_view name, glm::vec4& value) = 0;    // [x, y, z, w] or a colour
    virtual void field(std::string_view name, ObjectRef& value) = 0;    // path of a scene object
    virtual void field(std::string_view name, TemplateRef& value) = 0;  // path of a template asset
    // A component reference; `pick` finds a matching component on the named object.
    virtual void componentRef(std::string_view name, ComponentRefBase& value, std::string_view typeName,
                              Component* (*pick)(SceneObject&)) = 0;
    // An enumeration held as a number, with optional names for its values.
    virtual void enumeration(std::string_view name, int& value, std::span<const std::string_view> names) = 0;
    virtual void list(std::string_view name, ListAccess& access) = 0;     // [ ... ]
    virtual void record(std::string_view name, RecordAccess& access) = 0;  // { ... }

    template <class T>
    void field(std::string_view name, Ref<T>& ref);
    template <class E>
        requires std::is_enum_v<E>
    void field(std::string_view name, E& value);
    template <class T>
    void field(std::string_view name, std::vector<T>& values);
    template <Describable R>
    void field(std::string_view name, R& value);
};

namespace detail {
template <class T>
Component* pickComponent(SceneObject& object);
template <class T>
std::string_view componentTypeName();
}  // namespace detail

template <class T>
void FieldVisitor::field(std::string_view name, Ref<T>& ref) {
    componentRef(name, ref, detail::componentTypeName<T>(), &detail::pickComponent<T>);
}

template <class E>
    requires std::is_enum_v<E>
void FieldVisitor::field(std::string_view name, E& value) {
    int raw = static_cast<int>(value);
    if constexpr (HasEnumNames<E>) {
        enumeration(name, raw, std::span<const std::string_view>(EnumNames<E>::names));
    } else {
        enumeration(name, raw, {});
    }
    value = static_cast<E>(raw);
}

template <class T>
void FieldVisitor::field(std::string_view name, std::vector<T>& values) {
    struct Access final : ListAccess {
        std::vector<T>& list;
        explicit Access(std::vector<T>& l) : list(l) {}
        std::size_t size() const override { return list.size(); }
        void resize(std::size_t n) override { list.resize(n); }
        void visitElement(std::size_t i, FieldVisitor& v) override {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = list[i];
                v.field(std::string_view{}, b);
                list[i] = b;
            } else {
                v.field(std::string_view{}, list[i]);
            }
        }
    } access(values);
    list(name, access);
}

template <Describable R>
void FieldVisitor::field(std::string_view name, R& value) {
    struct Access final : RecordAccess {
        R& rec;
        explicit Access(R& r) : rec(r) {}
        void visitFields(FieldVisitor& v) override { rec.describe(v); }
    } access(value);
    record(name, access);
}

}  // namespace engine
