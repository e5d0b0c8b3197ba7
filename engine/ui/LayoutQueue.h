#pragma once

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Rect.h"

#include <vector>

namespace Engine::Ui {

class LayoutBox;

// What the next layout pass must redo. Whatever changes where an element belongs (its layout
// values, its transform or an ancestor's, a child coming, going, or switching on or off under it)
// queues the element; the pass then lays out only the queued elements and what lies under them,
// so a frame in which nothing of the kind changed costs it next to nothing. A change that moves
// every element (a canvas's settings, the screen's size, a canvas coming or going) asks for
// everything instead.
class LayoutQueue {
public:
    // Queues an element once until the pass takes it.
    static void Add(LayoutBox& element);
    static void AddEverything();
    // Makes an element's transform report its changes to the queue.
    static void Watch(LayoutBox& element);

    // While a pass runs, the moves it makes itself queue nothing: it is laying out those
    // elements already.
    static bool InPass() { return s_inPass; }
    class PassScope {
    public:
        PassScope() { s_inPass = true; }
        ~PassScope() { s_inPass = false; }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
    };

    // For the pass: whether everything must be laid out (also when the screen's size is not the
    // one of the last pass), and the queued elements, oldest first. Clear empties the queue once
    // the pass is done, releasing what it did not lay out (elements off every live canvas); the
    // list keeps its storage, so a steady frame does not allocate.
    static bool NeedsEverything(const Rect& screen) { return s_everything || screen != s_screen; }
    static const std::vector<Ref<LayoutBox>>& Queued() { return s_queued; }
    static void Clear(const Rect& screen);

private:
    // Queues the element on a watched transform that moved or whose children changed.
    class Watcher final : public TransformWatcher {
    public:
        void PlacementChanged(Transform& transform) override { Queue(transform); }
        void ChildrenChanged(Transform& transform) override { Queue(transform); }
        void TransformGone(Transform&) override {}

    private:
        static void Queue(Transform& transform);
    };
    static inline Watcher s_watcher;

    static inline bool s_inPass = false;
    static inline bool s_everything = true;
    static inline Rect s_screen{};
    static inline std::vector<Ref<LayoutBox>> s_queued;
};

} // namespace Engine::Ui
