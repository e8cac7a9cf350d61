// kestle-host: libsndfile reading and writing, temporary files and renames.
#include "tools/kestle-host/audio_file.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/format.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

namespace fs = std::filesystem;

namespace {

SNDFILE* asFile(void* f) { return static_cast<SNDFILE*>(f); }

// A new empty file beside path, named after it; answers its name and an open descriptor.
Result<std::pair<std::string, int>> makeTemp(const std::string& path) {
  const fs::path dest(path);
  fs::path dir = dest.parent_path();
  if (dir.empty()) dir = ".";
  std::string pattern = (dir / ("." + dest.filename().string() + ".partial-XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return fileError(format("write %q: %s", path, std::strerror(errno)));
  // mkstemp makes the file private; the result should get the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  return std::pair{pattern, fd};
}

Error renameInto(const std::string& temp, const std::string& path) {
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    return fileError(format("write %q: %s", path, ec.message()));
  }
  return {};
}

}  // namespace

Result<std::unique_ptr<AudioReader>> AudioReader::open(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return fileError(format("read %q: %s", path, sf_strerror(nullptr)));
  std::unique_ptr<AudioReader> r(new AudioReader());
  r->path_ = path;
  r->file_ = f;
  r->channels_ = info.channels;
  r->sampleRate_ = info.samplerate;
  r->frames_ = info.frames;
  return r;
}

AudioReader::~AudioReader() {
  if (file_) sf_close(asFile(file_));
}

Result<int64_t> AudioReader::read(float* interleaved, int64_t frames) {
  const sf_count_t n = sf_readf_float(asFile(file_), interleaved, frames);
  if (n < 0 || (n == 0 && sf_error(asFile(file_)) != SF_ERR_NO_ERROR)) {
    return fileError(format("read %q: %s", path_, sf_strerror(asFile(file_))));
  }
  return static_cast<int64_t>(n);
}

Result<std::unique_ptr<AudioWriter>> AudioWriter::create(const std::string& path, int channels,
                                                         double sampleRate) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int sfFormat = 0;
  if (ext == ".wav") sfFormat = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  else if (ext == ".aiff" || ext == ".aif") sfFormat = SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
  else if (ext == ".flac") sfFormat = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  else return fileError(format("write %q: unsupported output format (use .wav, .aiff or .flac)", path));

  SF_INFO info{};
  info.channels = channels;
  info.samplerate = static_cast<int>(sampleRate);
  info.format = sfFormat;
  if (!sf_format_check(&info)) {
    return fileError(format("write %q: %d channels at %v Hz cannot be written in this format", path,
                            channels, sampleRate));
  }
  Result<std::pair<std::string, int>> temp = makeTemp(path);
  if (!temp) return temp.error();
  SNDFILE* f = sf_open_fd(temp->second, SFM_WRITE, &info, SF_TRUE);
  if (!f) {
    const std::string why = sf_strerror(nullptr);
    close(temp->second);
    std::remove(temp->first.c_str());
    return fileError(format("write %q: %s", path, why));
  }
  std::unique_ptr<AudioWriter> w(new AudioWriter());
  w->path_ = path;
  w->tempPath_ = temp->first;
  w->file_ = f;
  return w;
}

AudioWriter::~AudioWriter() {
  if (file_) sf_close(asFile(file_));
  if (!tempPath_.empty()) std::remove(tempPath_.c_str());
}

Error AudioWriter::write(const float* interleaved, int64_t frames) {
  if (sf_writef_float(asFile(file_), interleaved, frames) != frames) {
    return fileError(format("write %q: %s", path_, sf_strerror(asFile(file_))));
  }
  return {};
}

Error AudioWriter::commit() {
  const int closed = sf_close(asFile(file_));
  file_ = nullptr;
  if (closed != 0) return fileError(format("write %q: %s", path_, sf_error_number(closed)));
  const std::string temp = std::exchange(tempPath_, std::string());
  return renameInto(temp, path_);
}

Error writeFileAtomically(const std::string& path, const std::string& bytes) {
  Result<std::pair<std::string, int>> temp = makeTemp(path);
  if (!temp) return temp.error();
  const auto [name, fd] = *temp;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(errno);
      close(fd);
      std::remove(name.c_str());
      return fileError(format("write %q: %s", path, why));
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    std::remove(name.c_str());
    return fileError(format("write %q: %s", path, std::strerror(errno)));
  }
  return renameInto(name, path);
}

Result<std::string> readWholeFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return fileError(format("read %q: is a directory", path));
  std::ifstream in(path, std::ios::binary);
  if (!in) return fileError(format("read %q: %s", path, std::strerror(errno)));
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) return fileError(format("read %q: read failed", path));
  return s.str();
}

}  // namespace kestle::host_tool
