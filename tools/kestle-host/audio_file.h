// kestle-host: audio files through libsndfile. A reader for any format libsndfile knows; a writer
// that writes into a temporary file beside the destination and renames it only on commit, so a
// failed render leaves no half-written file and never touches an existing one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "support/result.h"
#include "tools/kestle-host/temporary_file.h"

namespace kestle::host_tool {

class AudioReader {
 public:
  static Result<std::unique_ptr<AudioReader>> open(const std::string& path);
  ~AudioReader();

  int channels() const { return channels_; }
  double sampleRate() const { return sampleRate_; }
  int64_t frames() const { return frames_; }
  // The frames the file's header promises: more than frames() when the file was cut short.
  int64_t promisedFrames() const { return promisedFrames_; }
  // Reads up to `frames` interleaved frames; answers how many were read (0 at the end).
  Result<int64_t> read(float* interleaved, int64_t frames);

 private:
  AudioReader() = default;
  std::string path_;
  void* file_ = nullptr;  // SNDFILE*
  int channels_ = 0;
  double sampleRate_ = 0;
  int64_t frames_ = 0;
  int64_t promisedFrames_ = 0;
};

class AudioWriter {
 public:
  // The format follows the destination's extension: .wav and .aiff/.aif as 32-bit float, .flac
  // as 24-bit integer.
  static Result<std::unique_ptr<AudioWriter>> create(const std::string& path, int channels,
                                                     double sampleRate);
  // Without a commit the temporary file is removed.
  ~AudioWriter();

  Error write(const float* interleaved, int64_t frames);
  // Closes the file and moves it to the destination, unless the run was interrupted.
  Error commit();

 private:
  explicit AudioWriter(TemporaryFile temp) : temp_(std::move(temp)) {}
  TemporaryFile temp_;
  void* file_ = nullptr;  // SNDFILE*, which owns the temporary file's descriptor
};

// Writes a whole byte file the same careful way (for saved states).
Error writeFileAtomically(const std::string& path, const std::string& bytes);
Result<std::string> readWholeFile(const std::string& path);

}  // namespace kestle::host_tool
