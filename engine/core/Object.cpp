#include "engine/core/Object.h"

#include <string>

namespace Engine {

Object::Object() : m_id(ObjectRegistry::Add(this)) {}

Object::Object(const Object&) : m_id(ObjectRegistry::Add(this)) {}

Object& Object::operator=(const Object&) {
    return *this;
}

Object::~Object() {
    ObjectRegistry::Remove(m_id);
}

ObjectId ObjectRegistry::Add(Object* object) {
    std::uint32_t index;
    if (!s_free.empty()) {
        index = s_free.back();
        s_free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(s_slots.size());
        s_slots.push_back(Slot{nullptr, 0});
    }
    Slot& slot = s_slots[index];
    slot.Target = object;
    if (++slot.Generation == 0) // generation 0 is reserved for "none"
        slot.Generation = 1;
    return ObjectId{index, slot.Generation};
}

void ObjectRegistry::Remove(ObjectId id) {
    if (id.IsNone() || id.Index >= s_slots.size())
        return;
    Slot& slot = s_slots[id.Index];
    if (slot.Generation != id.Generation || !slot.Target)
        return;
    slot.Target = nullptr;
    s_free.push_back(id.Index);
}

std::size_t ObjectRegistry::LiveCount() {
    return s_slots.size() - 1 - s_free.size();
}

void ThrowEmptyReference(std::string_view typeName) {
    throw EmptyReferenceError("use of an empty or destroyed reference to " + std::string(typeName));
}

} // namespace Engine
