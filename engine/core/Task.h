#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Component;
class TaskScheduler;
struct TaskRecord;

// Task frames come from size-classed free lists, so starting and resuming tasks in a steady
// frame does not touch the heap once the lists are warm. The lists are process-wide: a runtime
// hands them back when it ends, so the next one starts from the same empty state.
class TaskFramePool {
public:
    static void* Allocate(std::size_t size);
    static void Release(void* frame, std::size_t size);
    // Hands every kept frame back to the heap.
    static void HandBack();
    // Frames kept for frames of `frameSize` bytes.
    static std::size_t Kept(std::size_t frameSize);
};

// A resumable routine: the return type of coroutines that the frame loop advances. A Task is
// lazy; it runs when started on a component (Component::StartTask), on the runtime, or when
// another task awaits it (then it runs as that task's child and the parent resumes once the
// child ends).
class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskRecord* Record = nullptr;                     // the started task this frame belongs to
        std::coroutine_handle<promise_type> Continuation; // the parent awaiting this child, if any
        std::exception_ptr Failure;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // A child that ends hands its task back to the parent awaiting it.
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Failure = std::current_exception(); }

        static void* operator new(std::size_t size) { return TaskFramePool::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) { TaskFramePool::Release(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Task() { Destroy(); }

    bool Valid() const { return static_cast<bool>(m_handle); }
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a task runs it as a child of the awaiting task. The hand-over from parent to child
    // and back is made by the scheduler's resume loop, not by one frame calling the next: the
    // stack stays flat however many children run in one step, and no platform needs tail calls.
    struct ChildAwaiter {
        Handle Child;
        bool await_ready() const noexcept { return !Child || Child.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{m_handle}; }

private:
    explicit Task(Handle handle) : m_handle(handle) {}
    void Destroy() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Makes frames ready for tasks that will run at once later: it holds unstarted tasks (nothing of
// them runs) and drops them all together when it goes, so their frames wait in the frame pool
// for as many tasks of those sizes at once.
class TaskFrameReserve {
public:
    // Holds `count` tasks made by `make`, a callable returning a Task.
    template <class Make> void Hold(std::size_t count, Make&& make) {
        m_held.reserve(m_held.size() + count);
        for (std::size_t i = 0; i < count; ++i)
            m_held.push_back(make());
    }
    std::size_t Held() const { return m_held.size(); }

private:
    std::vector<Task> m_held;
};

// Names a started task. It can stop the task and can be awaited; it reads as finished once the
// task has ended, was stopped, or ended with its owner.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(std::uint32_t index, std::uint32_t generation) : m_index(index), m_generation(generation) {}

    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    friend bool operator==(const TaskHandle&, const TaskHandle&) = default;

    struct Awaiter {
        std::uint32_t Index;
        std::uint32_t Generation;
        bool await_ready() const noexcept { return !TaskHandle(Index, Generation).IsRunning(); }
        void await_suspend(Task::Handle waiter) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{m_index, m_generation}; }

    std::uint32_t Index() const { return m_index; }
    std::uint32_t Generation() const { return m_generation; }

private:
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

// Waits. Every time wait resumes in a later frame than the one it began in, even for 0 s.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds { // seconds of game time
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds { // seconds of real time, ignoring the time scale
    float Seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame { // resumes at the end of the current frame
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle task) noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first frame phase after `Ready(Context)` turns true; checked once per frame.
struct UntilTrue {
    bool (*Ready)(const void*) = nullptr;
    const void* Context = nullptr;
    bool await_ready() const noexcept { return Ready(Context); }
    void await_suspend(Task::Handle task) noexcept;
    void await_resume() const noexcept {}
};

} // namespace Engine
