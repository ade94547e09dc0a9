// hrx_packer --source <content folder> --out <build folder> [--define key=value ...]
#include <CLI/CLI.hpp>

#include <cstdio>

#include "packer.h"
#include "platform/core/run_local.h"

int main(int argc, char** argv) {
  hrx::packer::Options options;
  CLI::App cli{"Packs the content sources into the client's archives and manifests"};
  cli.add_option("--source", options.source, "Folder of Lua content sources")->required()->check(CLI::ExistingDirectory);
  // Not required to exist, as Pack creates folders below it.
  cli.add_option("--out", options.out, "Output folder")->required();
  cli.add_option("--modules", options.modules, "Folder of the built logic modules")->check(CLI::ExistingDirectory);
  cli.add_option("--libraries", options.libraries, "Folder of the package's libraries")->check(CLI::ExistingDirectory);
  std::vector<std::string> defines;
  cli.add_option("--define", defines, "key=value for the sources' table `define` (repeatable)");
  CLI11_PARSE(cli, argc, argv);
  for (const auto& d : defines) {
    const auto eq = d.find('=');
    // An empty key is refused but an empty value is accepted. The split is at the first '=', so
    // a=b=c sets a to b=c, and a repeated key keeps its last value.
    if (eq == std::string::npos || eq == 0) {
      std::fprintf(stderr, "--define %s: expected key=value\n", d.c_str());
      return 1;
    }
    options.defines[d.substr(0, eq)] = d.substr(eq + 1);
  }
  int status = 0;
  try {
    hrx::packer::Pack(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  // Reached after a success and after a caught failure alike, so the run is ended before the
  // status is returned.
  platform::EndRun();
  return status;
}
