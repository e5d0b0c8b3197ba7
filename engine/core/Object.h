#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

// Identity of an engine object: a slot in the registry and the generation that slot had when the
// object took it. A destroyed object's slot is reused with a new generation, so old ids go stale.
struct ObjectId {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0; // 0 never names a live object

    bool IsNone() const { return Generation == 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Raised when code uses an empty or stale reference.
class EmptyReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Base of everything that weak references can point to: scene objects and components.
class Object {
public:
    Object();
    Object(const Object&);            // a copy is a new object with its own identity
    Object& operator=(const Object&); // keeps this object's identity
    virtual ~Object();

    ObjectId Id() const { return m_id; }

    // Scene objects and components come and go by the hundred when a layer breaks: their memory
    // is kept in size classes for the next ones instead of going back to the heap one by one
    // (see ObjectMemory).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* memory, std::size_t, std::align_val_t alignment) noexcept {
        ::operator delete(memory, alignment); // the sized form needs -fsized-deallocation in clang
    }

private:
    ObjectId m_id;
};

// The memory kept for scene objects and components.
class ObjectMemory {
public:
    // A block of `bytes` bytes, kept or from the heap; handed back with the same size.
    static void* Take(std::size_t bytes);
    static void Give(void* memory, std::size_t bytes) noexcept;
    // Hands every kept block back to the heap (blocks in use are not affected).
    static void HandBack();
    // Blocks kept for the next objects, of every size.
    static std::size_t Kept();
    // False under AddressSanitizer, where every object goes back to the heap.
    static bool UsesFreeLists();
};

// Maps ids to live objects. Main thread only; one per process.
class ObjectRegistry {
public:
    static ObjectId Add(Object* object);
    static void Remove(ObjectId id);
    static Object* Find(ObjectId id) {
        if (id.Index >= s_slots.size())
            return nullptr;
        const Slot& slot = s_slots[id.Index];
        return slot.Generation == id.Generation ? slot.Target : nullptr;
    }
    static std::size_t LiveCount();
    // With no object live, makes the registry hand out ids as a fresh process would (lowest slot
    // first, and generations ordered as from the start), so that whatever ordered by id before
    // does not carry into the next runtime; every id handed out before stays stale. False, and
    // nothing changes, while any object is live.
    static bool StartAfresh();

private:
    // A free slot holds the index of the next free one (0: none), so freeing and reusing ids
    // is a few writes and never allocates: the last slot freed is the first reused.
    struct Slot {
        Object* Target;
        std::uint32_t Generation;
        std::uint32_t NextFree;
    };
    static inline std::vector<Slot> s_slots{Slot{nullptr, 0, 0}};
    static inline std::uint32_t s_freeHead = 0;
    static inline std::size_t s_freeCount = 0;
    static inline std::uint32_t s_generationBase = 0; // every generation handed out so far is at most this
    static inline std::uint32_t s_highestGeneration = 0;
};

// Untyped weak reference; the typed form below is what code uses.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(ObjectId id) : m_id(id) {}

    ObjectId Id() const { return m_id; }
    void SetId(ObjectId id) { m_id = id; }
    Object* GetObject() const { return ObjectRegistry::Find(m_id); }
    bool IsAlive() const { return GetObject() != nullptr; }
    void Reset() { m_id = {}; }

protected:
    ObjectId m_id;
};

[[noreturn]] void ThrowEmptyReference(std::string_view typeName);

// Weak reference to an object of type T: reads as empty once its target is destroyed.
template <class T> class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* target = Get();
        if (!target)
            ThrowEmptyReference(typeid(T).name());
        return *target;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

// Allocates from the object memory: the lists of children and components a scene object holds
// come and go with it.
template <class T> struct ObjectMemoryAllocator {
    using value_type = T;
    ObjectMemoryAllocator() = default;
    template <class U> ObjectMemoryAllocator(const ObjectMemoryAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(ObjectMemory::Take(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) noexcept { ObjectMemory::Give(memory, count * sizeof(T)); }
    friend bool operator==(const ObjectMemoryAllocator&, const ObjectMemoryAllocator&) { return true; }
};

} // namespace Engine
