#include "game/levels/TowLine.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/levels/TowRope.h"

namespace levels {

eng::LineRenderer& AddTowLine(eng::GameObject& go) {
    auto& line = go.AddComponent<eng::LineRenderer>();
    line.setPositionCount(2);
    // A thick synthetic winch line in a bright orange: a dark steel cable vanished against the
    // mud and the bark, and a few centimetres read as a hair at the length of a tow.
    line.startWidth = line.endWidth = kTowLineWidth;
    line.startColor = line.endColor = kTowLineColour;
    line.setEnabled(false);
    go.AddComponent<levels::TowRope>().line = &line;  // hangs when slack, straight when taut
    return line;
}

eng::Ref<eng::LineRenderer> LineOn(eng::GameObject& go) {
    return go.GetComponent<eng::LineRenderer>();
}

void SetLinePoint(eng::LineRenderer& line, int index, const glm::vec3& p) {
    if (line.positionCount() < 2) line.setPositionCount(2);
    line.SetPosition(index, p);
}

glm::vec3 LinePoint(const eng::LineRenderer& line, int index) {
    return line.GetPosition(index);
}

void ShowLine(eng::LineRenderer& line, bool on) {
    line.setEnabled(on);
}

bool LineShown(const eng::LineRenderer& line) {
    return line.enabled();
}

}  // namespace levels
