// kestle-conformance BUNDLE [GoogleTest options]: runs the conformance checks on one VST 3 bundle.
// Exit code 0 when every check passes, 1 when one fails, 2 for a usage error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/kestle-conformance/bundle_path.h"

namespace kestle::conformance {
namespace {
std::string bundle;
}  // namespace

const std::string& bundlePath() {
  return bundle;
}

}  // namespace kestle::conformance

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);  // takes the --gtest_ options out of argv
  if (argc != 2) {
    std::fprintf(stderr, "usage: kestle-conformance BUNDLE [--gtest_filter=...]\n");
    return 2;
  }
  kestle::conformance::bundle = argv[1];
  return RUN_ALL_TESTS() == 0 ? 0 : 1;
}
