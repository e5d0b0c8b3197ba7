#pragma once

#include "engine/core/Task.h"
#include "engine/core/Time.h"

#include <memory>

namespace Engine {

enum class TaskWait : std::uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, OtherTask, Until };

// One started task: its root frame, the innermost frame that is suspended, what it waits for,
// and its owner (an empty owner means the runtime owns it).
struct TaskRecord {
    // Read on every resume; kept together at the front.
    Task::Handle Leaf;
    std::int64_t WaitFrame = 0;
    std::uint32_t Generation = 1;
    TaskWait Wait = TaskWait::None;
    bool InUse = false;
    bool Running = false;
    bool StopRequested = false;
    bool HandedOver = false; // the running frame suspended for another frame to run at once
    Task::Handle Root;
    // Read when waits other than the next frame are checked, and when tasks start or stop.
    std::uint32_t Index = 0;
    double WakeTime = 0;
    TaskHandle Awaited;
    UntilTrue Until;
    Component* Owner = nullptr;
    TaskRecord* OwnerPrev = nullptr;
    TaskRecord* OwnerNext = nullptr;
};

// Runs the started tasks of one runtime: starts them, parks them on their waits, resumes them in
// the frame phases that the waits name, and ends them with their owners.
class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Starts a task owned by `owner` (or by the runtime when null) and runs its first step now.
    TaskHandle Start(Task task, Component* owner);
    void Stop(TaskHandle handle);
    bool IsRunning(TaskHandle handle) const;
    // Ends every task owned by the component (its scene object was destroyed or deactivated).
    void StopAllOf(Component& owner);
    void StopAll();

    void ResumeFrameWaits(); // frame phase: next-frame and timed waits whose time has come
    void ResumeEndOfFrame(); // end of frame

    // Inline: every wait of every task ends here, so the common case costs no call of its own.
    void Park(Task::Handle leaf, TaskWait wait, double wakeTime = 0) {
        TaskRecord& record = RecordOf(leaf);
        record.Leaf = leaf;
        record.Wait = wait;
        record.WakeTime = wakeTime;
        record.WaitFrame = m_timeState->FrameCount;
        std::vector<WaitEntry>& list = wait == TaskWait::EndOfFrame ? m_endOfFrame : m_frameWaits;
        const WaitEntry entry{&record, record.Generation};
        if (list.size() == list.capacity()) [[unlikely]]
            return ParkGrowing(list, entry);
        list.push_back(entry);
    }
    void ParkOnTask(Task::Handle leaf, TaskHandle awaited);
    void ParkUntil(Task::Handle leaf, UntilTrue until);

    std::size_t RunningCount() const { return m_running; }
    // Room for `tasks` more tasks to be started and parked at once without touching the heap
    // (their frames are reserved apart, see TaskFrameReserve).
    void Reserve(std::size_t tasks);
    static TaskScheduler& Current() { return *s_current; }
    // The runtime's clocks, read by the waits.
    void SetTime(const TimeState* time) { m_timeState = time; }

private:
    TaskRecord& Acquire();
    TaskRecord* Find(TaskHandle handle) const;
    void Resume(TaskRecord& record);
    void Finish(TaskRecord& record);
    void Release(TaskRecord& record);
    bool IsReady(const TaskRecord& record) const;
    void LinkOwner(TaskRecord& record, Component* owner);
    void UnlinkOwner(TaskRecord& record);
    struct WaitEntry {
        TaskRecord* Record;
        std::uint32_t Generation;
    };
    void ResumeList(std::vector<WaitEntry>& waiting, std::vector<WaitEntry>& spare);
    // Out of line, so that parking in a list with room saves no registers for the growth.
    [[gnu::noinline]] static void ParkGrowing(std::vector<WaitEntry>& list, WaitEntry entry);
    static TaskRecord& RecordOf(Task::Handle leaf) { return *leaf.promise().Record; }

    // Records live in fixed chunks, so their addresses stay put and neighbours stay close.
    static constexpr std::size_t ChunkSize = 256;
    TaskRecord& RecordAt(std::size_t index) const { return m_chunks[index / ChunkSize][index % ChunkSize]; }
    std::vector<std::unique_ptr<TaskRecord[]>> m_chunks;
    std::size_t m_recordCount = 0;
    std::vector<TaskRecord*> m_free;
    std::vector<WaitEntry> m_frameWaits;
    std::vector<WaitEntry> m_frameWaitsSpare;
    std::vector<WaitEntry> m_endOfFrame;
    std::vector<WaitEntry> m_endOfFrameSpare;
    std::size_t m_running = 0;
    const TimeState* m_timeState = nullptr;
    TaskScheduler* m_previous = nullptr;
    static inline TaskScheduler* s_current = nullptr;

    friend struct Task::promise_type::FinalAwaiter;
};

} // namespace Engine
