// kestle-host: libsndfile reading and writing.
#include "tools/kestle-host/audio_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/format.h"
#include "tools/kestle-host/audio_header.h"
#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {

namespace fs = std::filesystem;

namespace {

// Reads audio through libsndfile and writes output through a TemporaryFile, so a destination
// changes only on commit. An AudioWriter is created, written to any number of times and then
// committed; commit closes the libsndfile handle before the temporary file is moved into place.
// writeFileAtomically follows the same order for plain bytes with POSIX calls. Failures come back
// as file errors that name the path.
SNDFILE* asFile(void* f) { return static_cast<SNDFILE*>(f); }

}  // namespace

Result<std::unique_ptr<AudioReader>> AudioReader::open(const std::string& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  // With no handle to ask, sf_strerror(nullptr) gives the error of the failed open.
  if (!f) return fileError(format("read %q: %s", path, sf_strerror(nullptr)));
  std::unique_ptr<AudioReader> r(new AudioReader());
  r->path_ = path;
  r->file_ = f;
  r->channels_ = info.channels;
  r->sampleRate_ = info.samplerate;
  r->frames_ = info.frames;
  // A WAV whose header promises 48000 frames but holds 30000 gives frames_ 30000 and
  // promisedFrames_ 48000. A header that says nothing counts as 0, so the promise is never below
  // frames_.
  r->promisedFrames_ = std::max<int64_t>(info.frames, promisedFramesInHeader(path).value_or(0));
  return r;
}

AudioReader::~AudioReader() {
  if (file_) sf_close(asFile(file_));
}

Result<int64_t> AudioReader::read(float* interleaved, int64_t frames) {
  const sf_count_t n = sf_readf_float(asFile(file_), interleaved, frames);
  // A count of 0 is both the normal end and a possible failure; only the handle's error state
  // tells them apart.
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
  // Checked before the temporary file is created, so a refused combination of format, channels and
  // rate leaves nothing to remove.
  if (!sf_format_check(&info)) {
    return fileError(format("write %q: %d channels at %v Hz cannot be written in this format", path,
                            channels, sampleRate));
  }
  Result<TemporaryFile> temp = TemporaryFile::create(path);
  if (!temp) return temp.error();
  std::unique_ptr<AudioWriter> w(new AudioWriter(std::move(*temp)));
  const int fd = w->temp_.takeDescriptor();
  SNDFILE* f = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
  if (!f) {
    close(fd);
    return fileError(format("write %q: %s", path, sf_strerror(nullptr)));
  }
  w->file_ = f;
  return w;
}

AudioWriter::~AudioWriter() {
  if (file_) sf_close(asFile(file_));
}

Error AudioWriter::write(const float* interleaved, int64_t frames) {
  // A short count is a failure too, such as on a full disk.
  if (sf_writef_float(asFile(file_), interleaved, frames) != frames) {
    return fileError(format("write %q: %s", temp_.destination(), sf_strerror(asFile(file_))));
  }
  return {};
}

Error AudioWriter::commit() {
  const int closed = sf_close(asFile(file_));
  // Cleared even when closing failed, so the destructor does not close the handle twice. No write
  // may follow.
  file_ = nullptr;
  if (closed != 0) return fileError(format("write %q: %s", temp_.destination(), sf_error_number(closed)));
  return temp_.commit();
}

Error writeFileAtomically(const std::string& path, const std::string& bytes) {
  Result<TemporaryFile> temp = TemporaryFile::create(path);
  if (!temp) return temp.error();
  const int fd = temp->takeDescriptor();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal that arrives before any byte is written is no failure; the same range is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The text is taken before close, which may change errno.
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      close(fd);
      return fileError(format("write %q: %s", path, why));
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so this must succeed before the commit.
  if (close(fd) != 0) return fileError(format("write %q: %s", path, std::strerror(errno)));
  return temp->commit();
}

Result<std::string> readWholeFile(const std::string& path) {
  std::error_code ec;
  // On Linux a directory can be opened as a stream and fails only when read, so it is ruled out
  // first.
  if (fs::is_directory(path, ec)) return fileError(format("read %q: is a directory", path));
  std::ifstream in(path, std::ios::binary);
  if (!in) return fileError(format("read %q: %s", path, std::strerror(errno)));
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) return fileError(format("read %q: read failed", path));
  return s.str();
}

}  // namespace kestle::host_tool
