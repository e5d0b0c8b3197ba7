#include "engine/core/Task.h"

#include "engine/core/FreeLists.h"
#include "engine/core/Runtime.h"
#include "engine/core/TaskScheduler.h"

#include <new>

namespace Engine {

// ---- frame pool ----------------------------------------------------------------------------

namespace {
// Frames up to 2 KiB are kept, in classes of 64 bytes.
constinit FreeLists s_frames{64, 32};
} // namespace

void* TaskFramePool::Allocate(std::size_t size) {
    std::size_t sizeClass = s_frames.ClassOf(size);
    if (sizeClass >= s_frames.Classes())
        return ::operator new(size);
    return s_frames.Take(sizeClass);
}

void TaskFramePool::Release(void* frame, std::size_t size) {
    std::size_t sizeClass = s_frames.ClassOf(size);
    if (sizeClass >= s_frames.Classes()) {
        ::operator delete(frame);
        return;
    }
    s_frames.Give(frame, sizeClass);
}

void TaskFramePool::HandBack() {
    s_frames.Release();
}

std::size_t TaskFramePool::Kept(std::size_t frameSize) {
    return s_frames.Kept(s_frames.ClassOf(frameSize));
}

// ---- coroutine plumbing ----------------------------------------------------------------------

void Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> self) noexcept {
    promise_type& promise = self.promise();
    if (promise.Continuation) {
        promise.Record->Leaf = promise.Continuation;
        promise.Record->HandedOver = true;
    }
}

void Task::ChildAwaiter::await_suspend(Handle parent) noexcept {
    TaskRecord* record = parent.promise().Record;
    Child.promise().Record = record;
    Child.promise().Continuation = parent;
    record->Leaf = Child;
    record->HandedOver = true;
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

void UntilTrue::await_suspend(Task::Handle task) noexcept {
    TaskScheduler::Current().ParkUntil(task, *this);
}

} // namespace Engine
