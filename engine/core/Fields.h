#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class FieldVisitor;

// A record is any type with a `void Fields(FieldVisitor&)` member listing its authored fields.
template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};

// Walks the authored fields of a component or record, once per field, by name. The same list
// serves clone remapping (references), loading tuning values from assets (leaves) and dumps.
// Override the leaf kinds a visitor cares about; the rest default to doing nothing.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Leaf(std::string_view, bool&) {}
    virtual void Leaf(std::string_view, std::int32_t&) {}
    virtual void Leaf(std::string_view, std::uint32_t&) {}
    virtual void Leaf(std::string_view, float&) {}
    virtual void Leaf(std::string_view, std::string&) {}
    virtual void Leaf(std::string_view, glm::vec2&) {}
    virtual void Leaf(std::string_view, glm::vec3&) {}
    virtual void Leaf(std::string_view, glm::vec4&) {}
    virtual void Leaf(std::string_view, glm::ivec3&) {}
    virtual void Leaf(std::string_view, glm::quat&) {}
    virtual void Reference(std::string_view, RefBase&) {}

    // Nested records and lists. BeginList returns the size the list should have (a loader
    // resizes to the data); every element is then visited with an empty name.
    virtual bool BeginRecord(std::string_view) { return true; }
    virtual void EndRecord() {}
    virtual std::size_t BeginList(std::string_view, std::size_t currentSize) { return currentSize; }
    virtual void EndList() {}

    // Dispatches one field to the matching hook. Enumerations travel as 32-bit integers.
    template <class T> void operator()(std::string_view name, T& value) {
        if constexpr (std::is_enum_v<T>) {
            auto raw = static_cast<std::int32_t>(value);
            Leaf(name, raw);
            value = static_cast<T>(raw);
        } else if constexpr (std::is_base_of_v<RefBase, T>) {
            Reference(name, value);
        } else if constexpr (Record<T>) {
            if (BeginRecord(name)) {
                value.Fields(*this);
                EndRecord();
            }
        } else {
            Leaf(name, value);
        }
    }

    template <class T> void operator()(std::string_view name, std::vector<T>& list) {
        std::size_t size = BeginList(name, list.size());
        list.resize(size);
        for (auto& element : list)
            (*this)(std::string_view{}, element);
        EndList();
    }

    // Shared records (a curve used by several fields): visited in place, created when a loader
    // has data for an empty one.
    template <class T> void operator()(std::string_view name, std::shared_ptr<T>& shared) {
        if (!shared && WantsToCreate())
            shared = std::make_shared<T>();
        if (shared)
            (*this)(name, *shared);
    }

protected:
    virtual bool WantsToCreate() const { return false; }
};

} // namespace Engine
