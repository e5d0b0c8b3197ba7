#pragma once

#include <vector>

namespace Kelvo::Core {

// A stack of nested, interruptible segments. A transition opens a segment around its
// animations; anyone may interrupt the innermost one; the animations watch IsInterrupted every
// frame and jump to their end state once it is set.
class Interrupts {
public:
    // True when a segment is open and the innermost one has been interrupted.
    bool IsInterrupted() const { return !m_segments.empty() && m_segments.back(); }
    // Opens a fresh, not interrupted segment inside the current one.
    void Begin() { m_segments.push_back(false); }
    // Marks the innermost open segment as interrupted; nothing when none is open.
    void Interrupt() {
        if (!m_segments.empty())
            m_segments.back() = true;
    }
    // Closes the innermost open segment; nothing when none is open.
    void End() {
        if (!m_segments.empty())
            m_segments.pop_back();
    }

private:
    std::vector<bool> m_segments;
};

} // namespace Kelvo::Core
