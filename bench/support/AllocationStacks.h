#pragma once

// Records the call stack of every heap allocation made while recording is on, in fixed storage
// (recording itself allocates nothing), and prints each distinct stack with its count. Used with
// CountingAllocator.h to find what still allocates in a window that should allocate nothing.

#include <algorithm>
#include <array>
#include <cstdio>
#include <execinfo.h>
#include <unistd.h>

namespace KelvoBench {

class AllocationStacks {
public:
    static constexpr int Depth = 28;

    void SetRecording(bool on) {
        if (on && !m_warm) {
            // The first unwind loads the unwinder; do it outside the window.
            std::array<void*, Depth> scratch;
            backtrace(scratch.data(), Depth);
            m_warm = true;
        }
        m_recording = on;
    }

    // Called by operator new; a stack already seen only counts once more.
    // Kept out of line, so that frame 0 is always this function and frame 1 operator new.
    [[gnu::noinline]] void Record() {
        if (!m_recording || m_inside)
            return;
        m_inside = true;
        Stack stack;
        stack.Frames = backtrace(stack.Addresses.data(), Depth);
        Stack* same = std::find_if(m_stacks.begin(), m_stacks.begin() + m_used, [&](const Stack& s) {
            return s.Frames == stack.Frames && s.Addresses == stack.Addresses;
        });
        if (same != m_stacks.begin() + m_used)
            ++same->Count;
        else if (m_used < int(m_stacks.size()))
            m_stacks[m_used++] = stack;
        else
            ++m_dropped;
        m_inside = false;
    }

    // Prints every stack, most frequent first, to standard error.
    void Print() {
        m_recording = false;
        std::sort(m_stacks.begin(), m_stacks.begin() + m_used,
                  [](const Stack& a, const Stack& b) { return a.Count > b.Count; });
        for (int i = 0; i < m_used; ++i) {
            std::fprintf(stderr, "--- %d allocation(s) from:\n", m_stacks[i].Count);
            // Frame 0 and 1 are Record and operator new.
            backtrace_symbols_fd(m_stacks[i].Addresses.data() + 2, m_stacks[i].Frames - 2, STDERR_FILENO);
        }
        std::fprintf(stderr, "--- %d distinct stacks, %d more not kept\n", m_used, m_dropped);
    }

private:
    struct Stack {
        std::array<void*, Depth> Addresses{};
        int Frames = 0;
        int Count = 1;
    };
    std::array<Stack, 512> m_stacks{};
    int m_used = 0, m_dropped = 0;
    bool m_recording = false, m_inside = false, m_warm = false;
};

inline AllocationStacks g_allocationStacks;

} // namespace KelvoBench
