/*
 * Adds one to count per call, leaving little but call cost.
 */
#include "counting_behaviour.h"

namespace hrx::bench {

void Counting::OnFrame() { ++count; }

}  // namespace hrx::bench
