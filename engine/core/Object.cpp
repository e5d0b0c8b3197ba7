#include "engine/core/Object.h"

#include "engine/core/FreeLists.h"

#include <algorithm>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_OBJECTS_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_OBJECTS_PLAIN_HEAP 1
#endif
#endif

namespace Engine {

namespace {
// Objects up to 1 KiB are kept, in classes of 16 bytes (the heap's own alignment). Under
// AddressSanitizer every object goes back to the heap, so that a use after destruction is caught.
constinit FreeLists s_objectBlocks{16, 64};

bool KeptSize(std::size_t size) {
#ifdef KELVO_OBJECTS_PLAIN_HEAP
    (void)size;
    return false;
#else
    return s_objectBlocks.ClassOf(size) < s_objectBlocks.Classes();
#endif
}
} // namespace

void* ObjectMemory::Take(std::size_t bytes) {
    if (!KeptSize(bytes))
        return ::operator new(bytes);
    return s_objectBlocks.Take(s_objectBlocks.ClassOf(bytes));
}

void ObjectMemory::Give(void* memory, std::size_t bytes) noexcept {
    if (!memory)
        return;
    if (!KeptSize(bytes)) {
        ::operator delete(memory);
        return;
    }
    s_objectBlocks.Give(memory, s_objectBlocks.ClassOf(bytes));
}

void* Object::operator new(std::size_t size) {
    return ObjectMemory::Take(size);
}

void Object::operator delete(void* memory, std::size_t size) noexcept {
    ObjectMemory::Give(memory, size);
}

void ObjectMemory::HandBack() {
    s_objectBlocks.Release();
}

bool ObjectMemory::UsesFreeLists() {
#ifdef KELVO_OBJECTS_PLAIN_HEAP
    return false;
#else
    return true;
#endif
}

std::size_t ObjectMemory::Kept() {
    std::size_t kept = 0;
    for (std::size_t sizeClass = 0; sizeClass < s_objectBlocks.Classes(); ++sizeClass)
        kept += s_objectBlocks.Kept(sizeClass);
    return kept;
}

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
    if (s_freeHead != 0) {
        index = s_freeHead;
        s_freeHead = s_slots[index].NextFree;
        --s_freeCount;
    } else {
        index = static_cast<std::uint32_t>(s_slots.size());
        s_slots.push_back(Slot{nullptr, s_generationBase, 0});
    }
    Slot& slot = s_slots[index];
    slot.Target = object;
    if (++slot.Generation == 0) // generation 0 is reserved for "none"
        slot.Generation = 1;
    s_highestGeneration = std::max(s_highestGeneration, slot.Generation);
    return ObjectId{index, slot.Generation};
}

void ObjectRegistry::Remove(ObjectId id) {
    if (id.IsNone() || id.Index >= s_slots.size())
        return;
    Slot& slot = s_slots[id.Index];
    if (slot.Generation != id.Generation || !slot.Target)
        return;
    slot.Target = nullptr;
    slot.NextFree = s_freeHead;
    s_freeHead = id.Index;
    ++s_freeCount;
}

std::size_t ObjectRegistry::LiveCount() {
    return s_slots.size() - 1 - s_freeCount;
}

bool ObjectRegistry::StartAfresh() {
    if (LiveCount() != 0)
        return false;
    // Every slot restarts at one generation above all handed out, so old ids never match again
    // and ids compare with each other as they would in a fresh process.
    s_generationBase = s_highestGeneration;
    for (Slot& slot : s_slots)
        slot.Generation = s_generationBase;
    // Lowest slot first, then upwards.
    const auto count = static_cast<std::uint32_t>(s_slots.size());
    for (std::uint32_t index = 1; index < count; ++index)
        s_slots[index].NextFree = index + 1 < count ? index + 1 : 0;
    s_freeHead = count > 1 ? 1 : 0;
    s_freeCount = count - 1;
    return true;
}

void ThrowEmptyReference(std::string_view typeName) {
    throw EmptyReferenceError("use of an empty or destroyed reference to " + std::string(typeName));
}

} // namespace Engine
