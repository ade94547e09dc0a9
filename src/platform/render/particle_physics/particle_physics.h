// The physics worlds' answers to the particle systems' collision and trigger modules: segment casts that leave
// triggers out and point-in-collider tests, over the 3D and the 2D world. Linking this library installs them for the
// process; Install does it again by hand (after a test replaced them, say). Main thread only.
#pragma once

namespace platform {

struct ParticlePhysics {
  static void Install();
};

}  // namespace platform
