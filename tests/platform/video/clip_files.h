// Clips for the video tests, written by the clip maker into a test's folder, spoiled copies of them, and a frame
// pump that waits in real time for a clip that is being prepared on the player's worker.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "clip_maker.h"
#include "platform/core/binary_io.h"
#include "platform/math/math.h"

namespace hrx::test {

std::filesystem::path WriteClip(const std::filesystem::path& folder, const std::string& name,
                                const hrx::clips::ClipSettings& clip);
platform::Bytes ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const platform::Bytes& bytes);

// Runs frames of no time (so a stepped clock stays where it is) until `done`, for at most `seconds` of real time: the
// players' workers prepare clips on their own threads.
bool RunFramesUntil(const std::function<bool()>& done, double seconds = 60);

// Where the mark of the clip's picture (rows bottom-up, `width` wide) lies: the centre of the white run in its band,
// in pixels from the left; -1 when there is none.
int MarkCentre(const hrx::clips::ClipSettings& clip, std::span<const platform::Color32> pixels);

}  // namespace hrx::test
