// The behaviours that the host keeps for the whole run, before the boot object starts.
#pragma once

namespace platform {
class SceneObject;
}

namespace hrx::app {

// A persistent "CoroutineMgr" object with the frame-budget measure (PerformanceMgr), whose fixed step takes each
// frame's start, and the delayed-call manager, whose automatic calls stop once that budget is used.
platform::SceneObject& PlaceFrameManagers();

}  // namespace hrx::app
