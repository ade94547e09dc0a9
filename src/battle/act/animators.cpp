#include "battle/act/animators.h"

namespace HRX::Act {

HRX_REGISTER(Animators);

}  // namespace HRX::Act
