// kestle-host: files compared by identity — device and inode — so that "a.wav", "./a.wav",
// "x/../a.wav", a link to it and a hard link are one file. An output that does not exist yet is
// its folder's identity and its name.
#include "tools/kestle-host/output_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "support/format.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

namespace fs = std::filesystem;

namespace {

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // empty for an existing file; the entry's name in the folder otherwise
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return Identity{st.st_dev, st.st_ino, ""};
  const fs::path p(path);
  const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
  if (stat(folder.c_str(), &st) != 0) return std::nullopt;  // the write will say why
  return Identity{st.st_dev, st.st_ino, p.filename().string()};
}

}  // namespace

Error checkOutputs(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs) {
  std::vector<std::pair<const NamedFile*, Identity>> seen;
  for (const NamedFile& in : inputs) {
    struct stat st {};
    // An input that is not there cannot be replaced; reading it will fail with its own message.
    if (in.path.empty() || stat(in.path.c_str(), &st) != 0) continue;
    seen.push_back({&in, Identity{st.st_dev, st.st_ino, ""}});
  }
  for (const NamedFile& out : outputs) {
    if (out.path.empty()) continue;
    std::error_code ec;
    if (fs::is_directory(out.path, ec)) return fileError(format("write %q: is a directory", out.path));
    const std::optional<Identity> id = identityOf(out.path);
    if (!id) continue;
    for (const auto& [earlier, identity] : seen) {
      if (identity == *id) {
        return usageError(format("%s %q and %s %q name the same file", out.option, out.path,
                                 earlier->option, earlier->path));
      }
    }
    seen.push_back({&out, *id});
  }
  return {};
}

}  // namespace kestle::host_tool
