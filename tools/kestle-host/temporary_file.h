// kestle-host: every output is written into a new hidden file beside its destination and moved
// into place only on commit, so a failed or interrupted run leaves no half-written file and never
// touches an existing one. Messages name the destination, never the temporary name.
#pragma once

#include <string>

#include "support/result.h"

namespace kestle::host_tool {

class TemporaryFile {
 public:
  // A new empty file ".NAME.partial-XXXXXX" beside destination, with the usual permissions.
  static Result<TemporaryFile> create(const std::string& destination);
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  // Without a commit the file is removed.
  ~TemporaryFile();

  const std::string& path() const { return path_; }
  const std::string& destination() const { return destination_; }
  // The open descriptor, handed to a writer that closes it; -1 once taken.
  int takeDescriptor();
  // Moves the file to the destination; refused once the run was interrupted. The file must be
  // closed by then.
  Error commit();

 private:
  TemporaryFile(std::string destination, std::string path, int fd)
      : destination_(std::move(destination)), path_(std::move(path)), fd_(fd) {}
  std::string destination_;
  std::string path_;  // empty once committed
  int fd_;
};

}  // namespace kestle::host_tool
