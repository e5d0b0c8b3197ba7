#pragma once

namespace Engine {
class SceneObject;
}

namespace Kelvo::Content {

// Adds the level progress bar to a view: a bar along the top of the screen, below the resource
// counter, whose fill shows the share of the level's resources collected, with a star marker at
// each star threshold. The marker template goes into the template library.
void BuildProgressionBar(Engine::SceneObject& view);

} // namespace Kelvo::Content
