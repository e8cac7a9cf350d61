// kestle-host: walking the chunks of a WAV or AIFF header.
#include "tools/kestle-host/audio_header.h"

#include <array>
#include <cstring>
#include <fstream>

namespace kestle::host_tool {

namespace {

using Bytes = std::array<unsigned char, 8>;

uint32_t littleEndian(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint32_t bigEndian(const unsigned char* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool readBytes(std::ifstream& in, unsigned char* out, size_t n) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
}

// RIFF: the data chunk's size over the fmt chunk's block align.
std::optional<int64_t> wavFrames(std::ifstream& in) {
  uint32_t blockAlign = 0;
  Bytes chunk{};
  while (readBytes(in, chunk.data(), 8)) {
    const uint32_t size = littleEndian(&chunk[4]);
    if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && size >= 16) {
      std::array<unsigned char, 16> fmt{};
      if (!readBytes(in, fmt.data(), fmt.size())) return std::nullopt;
      blockAlign = fmt[12] | (fmt[13] << 8);
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
      // A size of all ones is left for a writer that never came back to fill it in.
      if (blockAlign == 0 || size == 0xFFFFFFFFu) return std::nullopt;
      return size / blockAlign;
    } else {
      in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
  }
  return std::nullopt;
}

// AIFF and AIFC: the COMM chunk's frame count.
std::optional<int64_t> aiffFrames(std::ifstream& in) {
  Bytes chunk{};
  while (readBytes(in, chunk.data(), 8)) {
    const uint32_t size = bigEndian(&chunk[4]);
    if (std::memcmp(chunk.data(), "COMM", 4) == 0 && size >= 6) {
      std::array<unsigned char, 6> comm{};
      if (!readBytes(in, comm.data(), comm.size())) return std::nullopt;
      return bigEndian(&comm[2]);
    }
    in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int64_t> promisedFramesInHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 12> head{};
  if (!readBytes(in, head.data(), head.size())) return std::nullopt;
  if (std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(&head[8], "WAVE", 4) == 0) {
    return wavFrames(in);
  }
  if (std::memcmp(head.data(), "FORM", 4) == 0 &&
      (std::memcmp(&head[8], "AIFF", 4) == 0 || std::memcmp(&head[8], "AIFC", 4) == 0)) {
    return aiffFrames(in);
  }
  return std::nullopt;
}

}  // namespace kestle::host_tool
