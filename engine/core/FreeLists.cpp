/*
 * Kept blocks form one linked stack per size class, with the link stored inside the free block
 * itself. Nothing in a block records its class and no call checks it, so Give needs the class used
 * for Take, below Classes().
 */
#include "engine/core/FreeLists.h"

#include <new>

namespace Engine {

void* FreeLists::Take(std::size_t sizeClass) {
    if (Node* node = m_heads[sizeClass]) {
        m_heads[sizeClass] = node->Next;
        --m_kept[sizeClass];
        return node;
    }
    ++m_heapTakes;
    return ::operator new(BlockSize(sizeClass));
}

void FreeLists::Give(void* block, std::size_t sizeClass) {
    auto* node = static_cast<Node*>(block);
    node->Next = m_heads[sizeClass];
    m_heads[sizeClass] = node;
    ++m_kept[sizeClass];
}

void FreeLists::Reserve(std::size_t sizeClass, std::size_t count) {
    while (m_kept[sizeClass] < count)
        Give(::operator new(BlockSize(sizeClass)), sizeClass);
}

void FreeLists::Release() {
    for (std::size_t sizeClass = 0; sizeClass < m_classes; ++sizeClass) {
        while (Node* node = m_heads[sizeClass]) {
            // Read the link first: it lives in the block being freed.
            m_heads[sizeClass] = node->Next;
            ::operator delete(node);
        }
        m_kept[sizeClass] = 0;
    }
}

} // namespace Engine
