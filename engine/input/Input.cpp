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
    std::vector<Touch> Touches;
    bool MouseHeld = false;
    bool Held = false;
    bool Pressed = false;
    bool Released = false;
    glm::vec2 MousePosition{0};
    int Width = 1080;
    int Height = 1920;
    float Dpi = 0;

    // Written since the last BeginFrame.
    std::vector<TouchEvent> PendingEvents;
    std::optional<std::vector<Touch>> PendingList;
    std::vector<PointerWrite> PendingPointer;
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
    std::vector<Touch>& touches = state.Touches;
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
void ApplyPointerWrites(InputState& state, bool& mousePressed, bool& mouseReleased) {
    mousePressed = false;
    mouseReleased = false;
    bool held = state.MouseHeld;
    for (const PointerWrite& write : state.PendingPointer) {
        if (write.Held && !held)
            mousePressed = true;
        if (!write.Held && held)
            mouseReleased = true;
        held = write.Held;
        state.MousePosition = write.Position;
    }
    state.MouseHeld = held;
    state.PendingPointer.clear();
}
} // namespace

int Input::TouchCount() {
    return static_cast<int>(s_state.Touches.size());
}

Touch Input::TouchAt(int index) {
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range("Input::TouchAt: no touch " + std::to_string(index));
    return s_state.Touches[static_cast<std::size_t>(index)];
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
    return s_state.Touches.empty() ? s_state.MousePosition : s_state.Touches.front().Position;
}

int Input::ScreenWidth() {
    return s_state.Width;
}
int Input::ScreenHeight() {
    return s_state.Height;
}
float Input::ScreenDpi() {
    return s_state.Dpi;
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
    s_state.Width = width;
    s_state.Height = height;
    s_state.Dpi = dpi;
}

void Input::BeginFrame() {
    InputState& state = s_state;
    if (state.PendingList) {
        state.Touches = std::move(*state.PendingList);
        state.PendingList.reset();
    } else {
        AgeTouches(state.Touches);
    }
    ApplyTouchEvents(state);

    bool mousePressed = false;
    bool mouseReleased = false;
    ApplyPointerWrites(state, mousePressed, mouseReleased);

    // On a touch screen the first touch drives the pointer as well.
    const Touch* first = state.Touches.empty() ? nullptr : &state.Touches.front();
    const bool touchHeld = first && first->State != TouchState::Up;
    const bool touchPressed = first && first->State == TouchState::Down;
    const bool touchReleased = first && first->State == TouchState::Up;

    state.Held = state.MouseHeld || touchHeld;
    state.Pressed = mousePressed || touchPressed;
    state.Released = mouseReleased || touchReleased;
}

void Input::Reset() {
    s_state = InputState{};
}

} // namespace Engine
