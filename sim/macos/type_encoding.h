// Reading Objective-C method type encodings ("v24@0:8@16"): the result and argument types, each
// without its frame offset and its qualifiers (const, oneway, in, out, …), and a struct by its
// name alone, so that two encodings of the same method shape read the same. Internal to the sim.
// Layer: simulated platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestle::sim {

// The result type then every argument type, or nothing when the text is not an encoding.
std::optional<std::vector<std::string>> methodTypes(std::string_view encoding);

// Whether the encoding is one of a method for the selector: a result, the receiver (an object),
// the selector, and one argument per colon of the selector's name.
bool fitsSelector(const std::vector<std::string>& types, std::string_view selector);

}  // namespace kestle::sim
