#pragma once
// The drive-test course: flat run, a mild slope, a mud-like heavy zone and a side slope that
// steepens until a truck rolls over, with the truck at the start.
namespace eng {
class Scene;
}

namespace content {

inline constexpr const char* kDriveTestScene = "DriveTestCourse";
// Where each section of the course starts along +z (m).
inline constexpr float kCourseSlopeStart = 150, kCourseSlopeEnd = 230;
inline constexpr float kCourseMudStart = 280, kCourseMudEnd = 330;
inline constexpr float kCourseSideSlopeStart = 400, kCourseSideSlopeFull = 500, kCourseEnd = 600;
inline constexpr float kCourseSlopeDegrees = 8, kCourseSideSlopeDegrees = 45;

void BuildDriveTestCourse(eng::Scene& scene);

}  // namespace content
