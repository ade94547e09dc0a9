// The car-park game's arithmetic, kept apart from the scene so that it can be checked on its own: coins for a won
// level, the pause between appearing objects, placing on the grid, swipes, the snap after a crash, the waiting rule
// of leaving cars, the camera's framing and the environment's measures.
#pragma once

#include <optional>

#include "minigames/arcade/uxzuvodar/level_data.h"
#include "platform/math/math.h"

namespace UxZuvoDar::Rules {

// Coins for a won level of `cars` cars while `currentLevelId` is played.
int WinCoins(int cars, int currentLevelId);
// Seconds between two objects of an appear or disappear routine over `count` objects.
float StepPause(std::size_t count);
// From the grid corner of a size-x-by-y thing at `angle` degrees to its centre.
platform::Vector3 PlacementOffset(Int2 size, int angle);
// The world centre of a thing of `size` placed at cell `position` with `angle`, in a car park `height` cells high.
platform::Vector3 PlacementPosition(Int2 size, Int2 position, int angle, int height);
// The axis a car at `angle` moves along for the screen drag `delta` (press minus current position).
platform::Vector3 MoveDirection(int angle, platform::Vector2 delta);
// Whether `direction` differs from the forward of yaw `angle`.
bool IsBackwards(platform::Vector3 direction, float yawDegrees);
// The grid position a crashed car falls back to.
platform::Vector3 SnapPosition(platform::Vector3 position, platform::Vector3 offset, platform::Vector3 direction);
// Which way a drag goes on screen.
SwipeDirection Classify(platform::Vector2 delta);
// Whether another leaving car on the same road makes `current` wait: `current` is not ahead of it and is near it.
bool MustWait(platform::Vector3 current, int currentLength, platform::Vector3 other, int otherLength,
              platform::Vector3 roadEnd);
// The camera position from which width `width` at `centre` fills the screen across, looking along `forward`.
platform::Vector3 CameraPosition(platform::Vector3 centre, float width, platform::Vector3 forward, float hfovRadians);
// The horizontal field of view of a vertical one at an aspect.
float HorizontalFov(float verticalRadians, float aspect);
// The z scale of the middle parking area; `transition` uses the wider margin of the new-level move.
float MiddleParkingDepth(int height, bool transition);
// Where the driving-off stage of a leaving car aims.
platform::Vector3 EdgeTarget(platform::Vector3 position, platform::Vector3 direction, bool backwards, Int2 size);
// Yaw read back from a transform, in 0 to 360.
float NormalizedYaw(float yaw);

}  // namespace UxZuvoDar::Rules
