#pragma once
// The tow line's drawing, kept in a file of its own: the render headers and the physics headers
// both define a bounds type and cannot meet in one source file, and the hook needs both.
#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace eng {
class GameObject;
class LineRenderer;
}  // namespace eng

namespace levels {

inline constexpr float kTowLineWidth = 0.07f;  // m across
inline constexpr glm::vec4 kTowLineColour{0.95f, 0.5f, 0.1f, 1};

// Gives a hook point its tow line: two points, hidden until a tow starts.
eng::LineRenderer& AddTowLine(eng::GameObject& go);
eng::Ref<eng::LineRenderer> LineOn(eng::GameObject& go);
// Sets one of the line's two points (the line gets two points if it has fewer).
void SetLinePoint(eng::LineRenderer& line, int index, const glm::vec3& p);
glm::vec3 LinePoint(const eng::LineRenderer& line, int index);
void ShowLine(eng::LineRenderer& line, bool on);
bool LineShown(const eng::LineRenderer& line);

}  // namespace levels
