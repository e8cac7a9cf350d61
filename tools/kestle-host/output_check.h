// kestle-host: the files a command writes, checked before anything is loaded or written. An
// output may not name a file the command reads or another of its outputs, by whatever spelling,
// link or hard link; and a folder in the way of an output is named as such.
#pragma once

#include <string>
#include <vector>

#include "support/error.h"

namespace kestle::host_tool {

// A file named on the command line: the option that named it and the path as written.
struct NamedFile {
  std::string option;  // "--input"
  std::string path;    // empty when the option was not given
};

// A usage error for an output that is an input or another output; a file error for an output
// that is an existing folder.
Error checkOutputs(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);

}  // namespace kestle::host_tool
