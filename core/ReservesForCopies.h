#pragma once

#include "engine/core/Task.h"

#include <cstddef>

namespace Kelvo::Core {

// A component of a pooled template whose copies start tasks while in use: it holds, in
// `reserve`, the tasks that `copies` copies in use at once run, so their frames are ready.
class ReservesForCopies {
public:
    virtual void ReserveForCopies(std::size_t copies, Engine::TaskFrameReserve& reserve) = 0;

protected:
    ~ReservesForCopies() = default;
};

} // namespace Kelvo::Core
