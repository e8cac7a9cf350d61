// Host side: an IBStream over a byte vector, with switches that make each operation fail or come
// up short, so a plug-in's handling of a misbehaving host stream can be tested. Like a host's
// stream, it serves one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "hosting/host_object.h"
#include "pluginterfaces/base/ibstream.h"

namespace kestle::hosting {

class MemoryStream final : public HostObject<Steinberg::IBStream> {
 public:
  // Misbehaviour switches; the defaults behave like a well-mannered host.
  struct Faults {
    // Answers of the four operations; anything but kResultOk fails the call without effect.
    Steinberg::tresult readResult = Steinberg::kResultOk;
    Steinberg::tresult writeResult = Steinberg::kResultOk;
    Steinberg::tresult seekResult = Steinberg::kResultOk;
    Steinberg::tresult tellResult = Steinberg::kResultOk;
    // Most bytes one read hands out / one write accepts; negative means no limit.
    int32_t readLimit = -1;
    int32_t writeLimit = -1;
    // Added to the count a read reports, to play a host that claims more than it delivered.
    int32_t readOverreport = 0;
  };

  explicit MemoryStream(std::vector<uint8_t> bytes = {}) : bytes_(std::move(bytes)) {}

  Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes,
                                     Steinberg::int32* numBytesRead) override;
  Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                      Steinberg::int32* numBytesWritten) override;
  Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode,
                                     Steinberg::int64* result) override;
  Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;

  Faults faults;

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  int64_t position() const { return position_; }
  void setPosition(int64_t position) { position_ = position; }

  // What the plug-in asked for: the byte count of every read and write call, and the number of
  // seek and tell calls.
  const std::vector<int32_t>& readRequests() const { return readRequests_; }
  const std::vector<int32_t>& writeRequests() const { return writeRequests_; }
  int seekCalls() const { return seekCalls_; }
  int tellCalls() const { return tellCalls_; }

 private:
  std::vector<uint8_t> bytes_;
  int64_t position_ = 0;
  std::vector<int32_t> readRequests_;
  std::vector<int32_t> writeRequests_;
  int seekCalls_ = 0;
  int tellCalls_ = 0;
};

}  // namespace kestle::hosting
