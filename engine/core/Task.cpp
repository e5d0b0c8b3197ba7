#include "engine/core/Task.h"

#include "engine/core/Runtime.h"
#include "engine/core/TaskScheduler.h"

#include <array>
#include <new>

namespace Engine {

// ---- frame pool ----------------------------------------------------------------------------

namespace {
constexpr std::size_t PoolGranule = 64;
constexpr std::size_t PoolClasses = 32; // frames up to 2 KiB are pooled

struct FreeNode {
    FreeNode* Next;
};
std::array<FreeNode*, PoolClasses> s_freeFrames{};

std::size_t ClassOf(std::size_t size) {
    return (size + PoolGranule - 1) / PoolGranule;
}
} // namespace

void* TaskFramePool::Allocate(std::size_t size) {
    std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= PoolClasses)
        return ::operator new(size);
    if (FreeNode* node = s_freeFrames[sizeClass]) {
        s_freeFrames[sizeClass] = node->Next;
        return node;
    }
    return ::operator new(sizeClass* PoolGranule);
}

void TaskFramePool::Release(void* frame, std::size_t size) {
    std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= PoolClasses) {
        ::operator delete(frame);
        return;
    }
    auto* node = static_cast<FreeNode*>(frame);
    node->Next = s_freeFrames[sizeClass];
    s_freeFrames[sizeClass] = node;
}

// ---- coroutine plumbing ----------------------------------------------------------------------

std::coroutine_handle<>
Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    if (promise.Continuation) {
        promise.Record->Leaf = promise.Continuation;
        return promise.Continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::ChildAwaiter::await_suspend(Handle parent) noexcept {
    TaskRecord* record = parent.promise().Record;
    Child.promise().Record = record;
    Child.promise().Continuation = parent;
    record->Leaf = Child;
    return Child;
}

void Task::ChildAwaiter::await_resume() {
    if (Child && Child.promise().Failure)
        std::rethrow_exception(Child.promise().Failure);
}

bool TaskHandle::IsRunning() const {
    return Runtime::Exists() && TaskScheduler::Current().IsRunning(*this);
}

void TaskHandle::Stop() const {
    if (Runtime::Exists())
        TaskScheduler::Current().Stop(*this);
}

void TaskHandle::Awaiter::await_suspend(Task::Handle waiter) noexcept {
    TaskScheduler::Current().ParkOnTask(waiter, TaskHandle(Index, Generation));
}

void NextFrame::await_suspend(Task::Handle task) noexcept {
    TaskScheduler::Current().Park(task, TaskWait::NextFrame);
}

void WaitSeconds::await_suspend(Task::Handle task) noexcept {
    TaskScheduler::Current().Park(task, TaskWait::GameTime,
                                  Runtime::Current().GetTime().GameTime + double(Seconds));
}

void WaitRealSeconds::await_suspend(Task::Handle task) noexcept {
    TaskScheduler::Current().Park(task, TaskWait::RealTime,
                                  Runtime::Current().GetTime().RealTime + double(Seconds));
}

void EndOfFrame::await_suspend(Task::Handle task) noexcept {
    TaskScheduler::Current().Park(task, TaskWait::EndOfFrame);
}

void WaitUntil::await_suspend(Task::Handle task) noexcept {
    TaskScheduler::Current().ParkUntil(task, *this);
}

} // namespace Engine
