#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace Engine {

// Where a finger is in its touch: put down this frame, moving, held still, or lifted this
// frame (its last).
enum class TouchState { Down, Moving, Held, Up };

// One finger on the screen this frame. Positions are pixels, origin at the bottom-left.
struct Touch {
    int FingerId = 0;
    glm::vec2 Position{0};
    TouchState State = TouchState::Down;

    friend bool operator==(const Touch&, const Touch&) = default;
};

// One frame's input as every reader of that frame sees it: what BeginFrame published. A recording
// keeps these frame by frame; a replay hands them back with ReplaceNextFrame.
struct InputFrame {
    std::vector<Touch> Touches;
    // The mouse (or another non-touch pointer) alone; the primary pointer adds the first touch.
    bool MouseHeld = false;
    bool MousePressed = false;
    bool MouseReleased = false;
    glm::vec2 MousePosition{0};
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;
    float ScreenDpi = 0;

    friend bool operator==(const InputFrame&, const InputFrame&) = default;

    // The frame that follows this one when nothing is written in between: lifted touches gone, the
    // others held, no mouse press or release.
    InputFrame Quiet() const;
};

// The frame's touch, pointer and screen state. The window backend, a test or the autoplay bot
// writes it; game code reads it through the static accessors. Touch and pointer writes are
// gathered and become visible together at the next BeginFrame(), which the runtime's input phase
// calls once per frame (see InputSystem), so every reader in a frame sees the same input.
class Input {
public:
    // Readers: this frame's state.
    static int TouchCount();
    static Touch TouchAt(int index); // index in [0, TouchCount()); throws std::out_of_range otherwise
    // The primary pointer: mouse button 0, or the first touch on a touch screen.
    static bool PointerHeld();
    static bool PointerPressedThisFrame();
    static bool PointerReleasedThisFrame();
    static glm::vec2 PointerPosition();
    static int ScreenWidth();
    static int ScreenHeight();
    static float ScreenDpi(); // 0 when the platform does not know; passed on as is

    // Writers, for the coming frame. A finger that goes down and up before the frame shows as
    // Down in that frame and Up in the next, so no tap is lost.
    static void TouchDown(int fingerId, glm::vec2 position);
    static void TouchMove(int fingerId, glm::vec2 position);
    static void TouchUp(int fingerId, glm::vec2 position);
    // Replaces the whole touch list, states as given (a backend that tracks them itself).
    static void SetTouches(std::vector<Touch> touches);
    // The mouse (or another non-touch pointer). A press and release before the frame show as
    // pressed and released in that one frame.
    static void SetPointer(bool held, glm::vec2 position);
    // Takes effect at once.
    static void SetScreen(int width, int height, float dpi);

    // This frame's input as a whole.
    static const InputFrame& Visible();
    // The next BeginFrame publishes exactly `frame` (screen included), and drops what the writers
    // above gave since the last one: a replay's frame takes the place of the live input.
    static void ReplaceNextFrame(InputFrame frame);

    // Publishes what was written since the last call as this frame's input, and ages the last
    // frame's touches (Down and Moving become Held, Up ones leave).
    static void BeginFrame();
    // Back to no touches, pointer up, a 1080 x 1920 screen of unknown density.
    static void Reset();
};

} // namespace Engine
