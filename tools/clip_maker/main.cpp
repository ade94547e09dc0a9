// clip_maker <output file> [--width W --height H --fps N --frames N --no-audio]
// Writes a sample clip (colour bars, a moving mark and a tone); the build makes the content's sample video with it.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "clip_maker.h"

int main(int argc, char** argv) {
  std::string out;
  hrx::clips::ClipSettings clip;
  bool noAudio = false;
  CLI::App cli{"Writes a sample clip: colour bars, a moving mark and a tone"};
  cli.add_option("out", out, "Output file (its extension does not choose the container)")->required();
  cli.add_option("--width", clip.width, "Picture width in pixels");
  cli.add_option("--height", clip.height, "Picture height in pixels");
  cli.add_option("--fps", clip.framesPerSecond, "Frames a second");
  cli.add_option("--frames", clip.frames, "Frame count");
  cli.add_flag("--no-audio", noAudio, "Write no tone");
  CLI11_PARSE(cli, argc, argv);
  if (noAudio) clip.audioRate = 0;
  try {
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    hrx::clips::MakeClip(clip, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", out.c_str(), e.what());
    return 1;
  }
  return 0;
}
