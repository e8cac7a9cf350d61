// Plug-in description and class ID (framework layer).
#include "framework/plugin/info.h"

#include "support/md5.h"

namespace kestle::plugin {

// Derives the class ID from the identifier alone, so renaming a plug-in keeps its ID.
Error Info::ValidateUID() const {
  return ID.empty() ? ErrEmptyPluginID : Error();
}

ClassID Info::UID() const {
  return generateDeterministicUID(*this);
}

ClassID generateDeterministicUID(const Info& info) {
  ClassID cid = md5(info.ID);
  cid[6] = static_cast<uint8_t>((cid[6] & 0x0F) | 0x40);
  // Keeps the low six bits and sets the top two to binary 10: 0xFF becomes 0xBF.
  cid[8] = static_cast<uint8_t>((cid[8] & 0x3F) | 0x80);
  return cid;
}

}  // namespace kestle::plugin
