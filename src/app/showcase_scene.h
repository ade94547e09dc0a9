// A small scene to look at the client's drawing and tools against: a sky, a ground, a few lit blocks and one block
// that travels between two posts.
#pragma once

namespace hrx::app {

void BuildShowcaseScene();

}  // namespace hrx::app
