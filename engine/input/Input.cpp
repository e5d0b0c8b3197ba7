#include "engine/input/Input.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace Engine {
namespace {
struct TouchEvent {
    enum class Kind { Down, Move, Up };
    Kind What;
    int FingerId;
    glm::vec2 Position;
};

struct PointerWrite {
    bool Held;
    glm::vec2 Position;
};

struct InputState {
    // Visible this frame.
    InputFrame Shown;
    // The primary pointer: the mouse or the first touch.
    bool Held = false;
    bool Pressed = false;
    bool Released = false;

    // Written since the last BeginFrame.
    std::vector<TouchEvent> PendingEvents;
    std::optional<std::vector<Touch>> PendingList;
    std::vector<PointerWrite> PendingPointer;
    std::optional<InputFrame> Replacement;
    // Reused between frames so steady input does not touch the heap.
    std::vector<TouchEvent> Deferred;
    std::vector<int> DeferredFingers;
};

InputState s_state;

Touch* FindFinger(std::vector<Touch>& touches, int fingerId) {
    auto it =
        std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.FingerId == fingerId; });
    return it == touches.end() ? nullptr : &*it;
}

void AgeTouches(std::vector<Touch>& touches) {
    std::erase_if(touches, [](const Touch& t) { return t.State == TouchState::Up; });
    for (auto& touch : touches)
        touch.State = TouchState::Held;
}

// Applies the queued touch events in order. A finger's events after a lift of a finger that began
// in this batch (or a landing of one that ended in it) wait for the next frame, so every Down and
// Up state is seen in one frame.
void ApplyTouchEvents(InputState& state) {
    std::vector<Touch>& touches = state.Shown.Touches;
    std::vector<TouchEvent>& later = state.Deferred;
    std::vector<int>& heldBack = state.DeferredFingers;
    later.clear();
    heldBack.clear();
    for (const TouchEvent& event : state.PendingEvents) {
        bool fingerHeldBack = std::find(heldBack.begin(), heldBack.end(), event.FingerId) != heldBack.end();
        Touch* touch = FindFinger(touches, event.FingerId);
        const bool liftsNewFinger =
            event.What == TouchEvent::Kind::Up && touch && touch->State == TouchState::Down;
        const bool landsLiftedFinger =
            event.What == TouchEvent::Kind::Down && touch && touch->State == TouchState::Up;
        if (fingerHeldBack || liftsNewFinger || landsLiftedFinger) {
            later.push_back(event);
            if (!fingerHeldBack)
                heldBack.push_back(event.FingerId);
            continue;
        }
        switch (event.What) {
        case TouchEvent::Kind::Down:
            if (touch)
                *touch = {event.FingerId, event.Position, TouchState::Down};
            else
                touches.push_back({event.FingerId, event.Position, TouchState::Down});
            break;
        case TouchEvent::Kind::Move:
            if (touch && touch->State != TouchState::Up) {
                touch->Position = event.Position;
                if (touch->State != TouchState::Down)
                    touch->State = TouchState::Moving;
            }
            break;
        case TouchEvent::Kind::Up:
            if (touch) {
                touch->Position = event.Position;
                touch->State = TouchState::Up;
            }
            break;
        }
    }
    state.PendingEvents.swap(later);
}

// Folds the queued mouse writes into held, pressed and released.
void ApplyPointerWrites(InputState& state) {
    InputFrame& shown = state.Shown;
    shown.MousePressed = false;
    shown.MouseReleased = false;
    for (const PointerWrite& write : state.PendingPointer) {
        if (write.Held && !shown.MouseHeld)
            shown.MousePressed = true;
        if (!write.Held && shown.MouseHeld)
            shown.MouseReleased = true;
        shown.MouseHeld = write.Held;
        shown.MousePosition = write.Position;
    }
    state.PendingPointer.clear();
}

// Drops everything written since the last frame.
void ClearPending(InputState& state) {
    state.PendingEvents.clear();
    state.PendingList.reset();
    state.PendingPointer.clear();
}
} // namespace

InputFrame InputFrame::Quiet() const {
    InputFrame next = *this;
    AgeTouches(next.Touches);
    next.MousePressed = false;
    next.MouseReleased = false;
    return next;
}

int Input::TouchCount() {
    return static_cast<int>(s_state.Shown.Touches.size());
}

Touch Input::TouchAt(int index) {
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range("Input::TouchAt: no touch " + std::to_string(index));
    return s_state.Shown.Touches[static_cast<std::size_t>(index)];
}

bool Input::PointerHeld() {
    return s_state.Held;
}
bool Input::PointerPressedThisFrame() {
    return s_state.Pressed;
}
bool Input::PointerReleasedThisFrame() {
    return s_state.Released;
}

glm::vec2 Input::PointerPosition() {
    const InputFrame& shown = s_state.Shown;
    return shown.Touches.empty() ? shown.MousePosition : shown.Touches.front().Position;
}

int Input::ScreenWidth() {
    return s_state.Shown.ScreenWidth;
}
int Input::ScreenHeight() {
    return s_state.Shown.ScreenHeight;
}
float Input::ScreenDpi() {
    return s_state.Shown.ScreenDpi;
}

void Input::TouchDown(int fingerId, glm::vec2 position) {
    s_state.PendingEvents.push_back({TouchEvent::Kind::Down, fingerId, position});
}
void Input::TouchMove(int fingerId, glm::vec2 position) {
    s_state.PendingEvents.push_back({TouchEvent::Kind::Move, fingerId, position});
}
void Input::TouchUp(int fingerId, glm::vec2 position) {
    s_state.PendingEvents.push_back({TouchEvent::Kind::Up, fingerId, position});
}

void Input::SetTouches(std::vector<Touch> touches) {
    s_state.PendingList = std::move(touches);
    s_state.PendingEvents.clear();
}

void Input::SetPointer(bool held, glm::vec2 position) {
    s_state.PendingPointer.push_back({held, position});
}

void Input::SetScreen(int width, int height, float dpi) {
    s_state.Shown.ScreenWidth = width;
    s_state.Shown.ScreenHeight = height;
    s_state.Shown.ScreenDpi = dpi;
}

const InputFrame& Input::Visible() {
    return s_state.Shown;
}

void Input::ReplaceNextFrame(InputFrame frame) {
    s_state.Replacement = std::move(frame);
}

void Input::BeginFrame() {
    InputState& state = s_state;
    if (state.Replacement) {
        state.Shown = std::move(*state.Replacement);
        state.Replacement.reset();
        ClearPending(state);
    } else {
        if (state.PendingList) {
            state.Shown.Touches = std::move(*state.PendingList);
            state.PendingList.reset();
        } else {
            AgeTouches(state.Shown.Touches);
        }
        ApplyTouchEvents(state);
        ApplyPointerWrites(state);
    }

    // On a touch screen the first touch drives the pointer as well.
    const InputFrame& shown = state.Shown;
    const Touch* first = shown.Touches.empty() ? nullptr : &shown.Touches.front();
    const bool touchHeld = first && first->State != TouchState::Up;
    const bool touchPressed = first && first->State == TouchState::Down;
    const bool touchReleased = first && first->State == TouchState::Up;

    state.Held = shown.MouseHeld || touchHeld;
    state.Pressed = shown.MousePressed || touchPressed;
    state.Released = shown.MouseReleased || touchReleased;
}

void Input::Reset() {
    s_state = InputState{};
}

} // namespace Engine
