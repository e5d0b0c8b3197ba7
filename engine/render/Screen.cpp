#include "engine/render/Screen.h"

namespace Engine {

namespace {
glm::vec2 s_size{1080.0f, 1920.0f};
}

float Screen::Width() {
    return s_size.x;
}
float Screen::Height() {
    return s_size.y;
}
void Screen::SetSize(float width, float height) {
    s_size = {width, height};
}

} // namespace Engine
