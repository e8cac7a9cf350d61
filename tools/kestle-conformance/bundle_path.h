// kestle-conformance: the bundle under test, named on the command line.
#pragma once

#include <string>

namespace kestle::conformance {

// The path given on the command line; set before any test runs.
const std::string& bundlePath();

}  // namespace kestle::conformance
