// The canvases' per-frame work, internal to the UI library: layout, the walk over a canvas's elements in drawing
// order, and drawing them into the passes of the render pipeline.
#pragma once

#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform::ui_detail {

enum class EntryKind { kPlain, kMaskWrite, kMaskUndo };

struct Entry {
  Matrix4 world;  // the graphic's local-to-world matrix
  Graphic* graphic;
  EntryKind kind;
  float alpha;       // of the canvas groups above
  bool blocks;       // no group above stops raycasts
  int maskDepth;     // masks around the graphic
  int parentMask;    // index of the enclosing mask's write entry, or -1
  bool showGraphic;  // for mask entries
};

// Hooks the canvases into the render pipeline of this run.
void EnableDrawing();
// The root canvases that are active and enabled, topmost first (overlays above camera canvases).
std::vector<Canvas*> CanvasesTopFirst();
// The elements of a canvas in drawing order, placed by their anchors on the way.
std::vector<Entry> Walk(Canvas& canvas);

}  // namespace platform::ui_detail
