// anim_baker <unit description> <output folder> [--registry <file> --directory <folder>]
// Bakes one rigged unit for the content sources; with --registry it also writes the registry file of baked templates.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "baker.h"
#include "platform/core/run_local.h"

int main(int argc, char** argv) {
  std::string input;
  std::string out;
  std::string registry;
  std::string directory;
  CLI::App cli{"Bakes a rigged unit's clips into an animation texture, a skinned mesh and a data asset"};
  cli.add_option("unit", input, "The unit's JSON description")->required()->check(CLI::ExistingFile);
  cli.add_option("out", out, "Output folder")->required();
  cli.add_option("--registry", registry, "Also write the registry file of baked templates here");
  cli.add_option("--directory", directory, "The folder of the baked templates the registry names");
  CLI11_PARSE(cli, argc, argv);
  int status = 0;
  try {
    std::ifstream file(input, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string name = std::filesystem::path(input).stem().string();
    const auto result = hrx::baker::Bake(text.str());
    hrx::baker::WriteOutputs(result, name, out);
    if (!registry.empty()) hrx::baker::WriteRegistry(registry, directory, {name});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), e.what());
    status = 1;
  }
  platform::EndRun();
  return status;
}
