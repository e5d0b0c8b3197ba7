#include "engine/core/TaskScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace Engine {

namespace {
// Timed waits compare accumulated floating-point clocks; a wake time reached up to this much
// early still counts, so "1 s" at 60 frames per second is frame 60, not 61.
constexpr double TimeTolerance = 1e-6;
} // namespace

TaskScheduler::TaskScheduler() : m_previous(s_current) {
    s_current = this;
    m_frameWaits.reserve(256);
    m_frameWaitsSpare.reserve(256);
    m_endOfFrame.reserve(64);
    m_endOfFrameSpare.reserve(64);
}

TaskScheduler::~TaskScheduler() {
    StopAll();
    s_current = m_previous;
}

TaskRecord& TaskScheduler::Acquire() {
    if (!m_free.empty()) {
        TaskRecord* record = m_free.back();
        m_free.pop_back();
        record->InUse = true;
        return *record;
    }
    if (m_recordCount == m_chunks.size() * ChunkSize)
        m_chunks.push_back(std::make_unique<TaskRecord[]>(ChunkSize));
    TaskRecord& record = RecordAt(m_recordCount);
    record.Index = static_cast<std::uint32_t>(m_recordCount++);
    record.InUse = true;
    return record;
}

void TaskScheduler::Reserve(std::size_t tasks) {
    const std::size_t records = m_recordCount + tasks;
    while (m_chunks.size() * ChunkSize < records)
        m_chunks.push_back(std::make_unique<TaskRecord[]>(ChunkSize));
    m_free.reserve(records);
    for (std::vector<WaitEntry>* list :
         {&m_frameWaits, &m_frameWaitsSpare, &m_endOfFrame, &m_endOfFrameSpare})
        list->reserve(list->size() + tasks);
}

TaskRecord* TaskScheduler::Find(TaskHandle handle) const {
    if (handle.Index() >= m_recordCount)
        return nullptr;
    const TaskRecord& record = RecordAt(handle.Index());
    if (!record.InUse || record.Generation != handle.Generation())
        return nullptr;
    return const_cast<TaskRecord*>(&record);
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
    return Find(handle) != nullptr;
}

TaskHandle TaskScheduler::Start(Task task, Component* owner) {
    Task::Handle root = task.Release();
    if (!root)
        return {};
    TaskRecord& record = Acquire();
    record.Root = record.Leaf = root;
    record.Wait = TaskWait::None;
    record.StopRequested = false;
    root.promise().Record = &record;
    LinkOwner(record, owner);
    ++m_running;
    TaskHandle handle(record.Index, record.Generation);
    Resume(record);
    // A task lives only while its owner's object is active in a live scene: on an inactive
    // owner the first step runs and the task ends there.
    if (owner && IsRunning(handle)) {
        SceneObject* object = &owner->Owner();
        if (!object->IsActiveInTree() || !object->IsInLiveScene())
            Stop(handle);
    }
    return handle;
}

[[gnu::always_inline]] inline void TaskScheduler::Resume(TaskRecord& record) {
    record.Running = true;
    record.Wait = TaskWait::None;
    // One step runs until the task waits: a frame that hands over to a child, or a child that
    // ends into its parent, lets the next frame run here.
    do {
        record.HandedOver = false;
        record.Leaf.resume();
    } while (record.HandedOver);
    record.Running = false;
    if (record.Root.done() || record.StopRequested) {
        std::exception_ptr failure = record.Root.done() ? record.Root.promise().Failure : nullptr;
        Finish(record);
        if (failure)
            std::rethrow_exception(failure);
    }
}

void TaskScheduler::Stop(TaskHandle handle) {
    TaskRecord* record = Find(handle);
    if (!record)
        return;
    if (record->Running)
        record->StopRequested = true; // ends once its current step returns
    else
        Finish(*record);
}

void TaskScheduler::StopAllOf(Component& owner) {
    TaskRecord* record = owner.m_tasks;
    while (record) {
        TaskRecord* next = record->OwnerNext;
        Stop(TaskHandle(record->Index, record->Generation));
        record = next;
    }
}

void TaskScheduler::StopAll() {
    for (std::size_t i = 0; i < m_recordCount; ++i)
        if (TaskRecord& record = RecordAt(i); record.InUse && !record.Running)
            Finish(record);
}

void TaskScheduler::Finish(TaskRecord& record) {
    Task::Handle root = record.Root;
    record.Root = record.Leaf = {};
    UnlinkOwner(record);
    Release(record);
    --m_running;
    // Destroying the root destroys every child frame it awaits, with their locals.
    if (root)
        root.destroy();
}

void TaskScheduler::Release(TaskRecord& record) {
    record.InUse = false;
    record.Running = false;
    record.Wait = TaskWait::None;
    if (++record.Generation == 0)
        record.Generation = 1;
    m_free.push_back(&record);
}

void TaskScheduler::LinkOwner(TaskRecord& record, Component* owner) {
    record.Owner = owner;
    record.OwnerPrev = nullptr;
    record.OwnerNext = nullptr;
    if (!owner)
        return;
    record.OwnerNext = owner->m_tasks;
    if (owner->m_tasks)
        owner->m_tasks->OwnerPrev = &record;
    owner->m_tasks = &record;
}

void TaskScheduler::UnlinkOwner(TaskRecord& record) {
    if (!record.Owner)
        return;
    if (record.OwnerPrev)
        record.OwnerPrev->OwnerNext = record.OwnerNext;
    else
        record.Owner->m_tasks = record.OwnerNext;
    if (record.OwnerNext)
        record.OwnerNext->OwnerPrev = record.OwnerPrev;
    record.Owner = nullptr;
    record.OwnerPrev = record.OwnerNext = nullptr;
}

void TaskScheduler::ParkGrowing(std::vector<WaitEntry>& list, WaitEntry entry) {
    list.push_back(entry);
}

void TaskScheduler::ParkOnTask(Task::Handle leaf, TaskHandle awaited) {
    Park(leaf, TaskWait::OtherTask);
    RecordOf(leaf).Awaited = awaited;
}

void TaskScheduler::ParkUntil(Task::Handle leaf, UntilTrue until) {
    Park(leaf, TaskWait::Until);
    RecordOf(leaf).Until = until;
}

bool TaskScheduler::IsReady(const TaskRecord& record) const {
    const TimeState& time = *m_timeState;
    bool laterFrame = time.FrameCount > record.WaitFrame;
    switch (record.Wait) {
    case TaskWait::NextFrame:
        return laterFrame;
    case TaskWait::GameTime:
        return laterFrame && time.GameTime + TimeTolerance >= record.WakeTime;
    case TaskWait::RealTime:
        return laterFrame && time.RealTime + TimeTolerance >= record.WakeTime;
    case TaskWait::OtherTask:
        return !IsRunning(record.Awaited);
    case TaskWait::Until:
        return laterFrame && record.Until.Ready(record.Until.Context);
    case TaskWait::EndOfFrame:
        return true;
    case TaskWait::None:
        break;
    }
    return false;
}

void TaskScheduler::ResumeList(std::vector<WaitEntry>& waiting, std::vector<WaitEntry>& spare) {
    // Tasks parked during this pass land in the emptied list and wait for the next pass.
    std::swap(waiting, spare);
    // Nothing adds to `spare` or moves the clock during the pass: read them once. (A task may
    // make room in the lists, which moves their entries: they are read by index.)
    const std::size_t count = spare.size();
    const std::int64_t frame = m_timeState->FrameCount;
    const double gameTime = m_timeState->GameTime;
    std::size_t i = 0;
    try {
        for (; i < count; ++i) {
            const WaitEntry entry = spare[i];
            TaskRecord& record = *entry.Record;
            if (!record.InUse || record.Generation != entry.Generation)
                continue;
            // Next-frame, end-of-frame and game-time waits are by far the most common (every
            // shrinking piece of debris waits for the end of each frame, and for the end of its
            // life); test them as IsReady does, without its call.
            const TaskWait wait = record.Wait;
            bool ready = true;
            if (wait == TaskWait::NextFrame)
                ready = frame > record.WaitFrame;
            else if (wait == TaskWait::GameTime)
                ready = frame > record.WaitFrame && gameTime + TimeTolerance >= record.WakeTime;
            else if (wait != TaskWait::EndOfFrame)
                ready = IsReady(record);
            if (ready)
                Resume(record);
            else
                waiting.push_back(entry);
        }
    } catch (...) {
        // A failing task ends; the tasks behind it keep their places for the next pass.
        waiting.insert(waiting.end(), spare.begin() + static_cast<std::ptrdiff_t>(i + 1), spare.end());
        spare.clear();
        throw;
    }
    spare.clear();
}

void TaskScheduler::ResumeFrameWaits() {
    ResumeList(m_frameWaits, m_frameWaitsSpare);
}

void TaskScheduler::ResumeEndOfFrame() {
    ResumeList(m_endOfFrame, m_endOfFrameSpare);
}

} // namespace Engine
