// An image that shows only part of its picture: the part `fillAmount` (0 to 1) of it, cut along `fillMethod` from
// `fillOrigin` (0: the left or bottom edge, 1: the right or top edge), with the texture cut alike. Bars and timers.
#pragma once

#include "platform/ui/image.h"

namespace platform {

enum class FillMethod { kHorizontal, kVertical };

class FilledImage : public Image {
  HRX_OBJECT(FilledImage, Image, "platform::FilledImage")

 public:
  static void Describe(Type<FilledImage>& type);

  FillMethod fillMethod = FillMethod::kHorizontal;
  int fillOrigin = 0;
  float fillAmount = 1;

  void PopulateMesh(VertexHelper& mesh) const override;
};

}  // namespace platform
