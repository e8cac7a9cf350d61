// The list of factory programs an effect may declare (framework layer).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestle::plugin {

struct FactoryProgramList {
  // Program list ID reported to the host; must be >= 0.
  int32_t ID = 0;
  // List name, also the name of the root unit; must not be empty.
  std::string Name;
  // ID of the program-change parameter the framework creates for the list.
  uint32_t ParameterID = 0;
  // One non-empty name per program.
  std::vector<std::string> Names;
  // 0 <= DefaultIndex < Names.size().
  int32_t DefaultIndex = 0;
};

}  // namespace kestle::plugin
