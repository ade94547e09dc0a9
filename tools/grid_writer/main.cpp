// The grid writer: turns the text grids of a folder (name.txt) into grid files (name.bytes) in another folder.
// Prints the error and exits with status 1 for a grid it cannot read.
#include <filesystem>
#include <iostream>

#include "minigames/puzzle/vezozired/grid_file.h"
#include "platform/io/files.h"
#include "tools/grid_writer/grid_text.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: grid_writer <folder of text grids> <output folder>\n";
    return 1;
  }
  const fs::path in = argv[1];
  const fs::path out = argv[2];
  try {
    fs::create_directories(out);
    for (const auto& entry : fs::directory_iterator(in)) {
      if (entry.path().extension() != ".txt") continue;
      const auto text = platform::ReadFileText(entry.path());
      if (!text) throw std::runtime_error("cannot read " + entry.path().string());
      hrx::tools::GridText grid;
      try {
        grid = hrx::tools::ParseGridText(*text);
      } catch (const std::exception& e) {
        throw std::runtime_error(entry.path().filename().string() + ", " + e.what());
      }
      const auto bytes = mq::VezOzired::WriteGridFile(grid.width, grid.height, grid.cells);
      const fs::path target = out / entry.path().filename().replace_extension(".bytes");
      if (!platform::WriteFileAtomic(target, std::span<const std::uint8_t>(bytes))) {
        throw std::runtime_error("cannot write " + target.string());
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "grid_writer: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
