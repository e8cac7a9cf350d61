// kestle-host: temporary files and the rename into place.
#include "tools/kestle-host/temporary_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "support/format.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/interrupt.h"

namespace kestle::host_tool {

namespace fs = std::filesystem;

// Creates a uniquely named file in the destination's own directory, so that commit can rename it
// into place without crossing file systems. The object owns both the descriptor and the name;
// moving it, taking the descriptor or committing gives up ownership, and the destructor cleans up
// what is left.
Result<TemporaryFile> TemporaryFile::create(const std::string& destination) {
  const fs::path dest(destination);
  fs::path dir = dest.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ("." + dest.filename().string() + ".partial-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return fileError(format("write %q: %s", destination, std::strerror(errno)));
  // mkstemp makes the file private; the result should get the usual permissions.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old mask is put back at once. A mask of 022 gives
  // mode 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return TemporaryFile(destination, pattern, fd);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : destination_(std::move(other.destination_)),
      path_(std::exchange(other.path_, std::string())),
      fd_(std::exchange(other.fd_, -1)) {}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) close(fd_);
  if (!path_.empty()) std::remove(path_.c_str());
}

int TemporaryFile::takeDescriptor() { return std::exchange(fd_, -1); }

Error TemporaryFile::commit() {
  // A failed close can report a write error, so it stops the rename. The descriptor is cleared
  // first, so the destructor cannot close it twice.
  if (fd_ >= 0 && close(std::exchange(fd_, -1)) != 0) {
    return fileError(format("write %q: %s", destination_, std::strerror(errno)));
  }
  if (interrupted()) return ErrInterrupted;
  std::error_code ec;
  fs::rename(path_, destination_, ec);
  if (ec) return fileError(format("write %q: %s", destination_, ec.message()));
  path_.clear();
  return {};
}

}  // namespace kestle::host_tool
