#pragma once
// The map's generated data files against their generators in tools/, run on the
// installed libncarg-data: the committed file must be the generator's output byte
// for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "support/child_process.h"
#include "support/scratch_directory.h"

namespace korvalinde::testing {

inline const std::filesystem::path kNcargDatabase = "/usr/share/ncarg/database";

// Why the generator cannot run here (a source file or python3 missing), or empty.
inline std::string MissingGeneratorInput(std::initializer_list<const char*> sourceFiles) {
  for (const char* name : sourceFiles) {
    if (!std::filesystem::exists(kNcargDatabase / name)) {
      return "the libncarg-data package is not installed (" + (kNcargDatabase / name).string() + " missing)";
    }
  }
  try {
    RunChild({"python3", "-c", ""}, {});
  } catch (const std::runtime_error&) {
    return "python3 is not installed";
  }
  return {};
}

// Whether `script` (from the tree's top) writes what `dataFile` holds.
inline ::testing::AssertionResult GeneratorWritesTheCommittedFile(const std::string& script,
                                                                  const std::string& dataFile) {
  const std::filesystem::path tree = KORVALINDE_SOURCE_DIR;
  const ScratchDirectory dir("generated");
  const std::string output = (dir / "data.cpp").string();
  if (RunChild({"python3", (tree / script).string(), "--source-dir", kNcargDatabase.string(), "--output", output},
               {.stdoutFile = (dir / "stdout.txt").string(), .stderrFile = (dir / "stderr.txt").string()}) != 0) {
    return ::testing::AssertionFailure() << script << " failed: " << dir.Read("stderr.txt");
  }
  const std::string generated = dir.Read("data.cpp");
  if (generated.empty()) return ::testing::AssertionFailure() << script << " wrote nothing";
  if (ReadWholeFile(tree / dataFile) != generated) {
    return ::testing::AssertionFailure() << dataFile << " differs from the generator's output; run " << script;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvalinde::testing
