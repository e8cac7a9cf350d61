// Framework core, class registration: the factory information the host reads (vendor, web
// address, e-mail). One current value for the process, set during module initialisation.
#pragma once

#include <string>

namespace kestle::core {

struct FactoryInfo {
  std::string Vendor;
  std::string URL;
  std::string Email;

  bool empty() const { return Vendor.empty() && URL.empty() && Email.empty(); }
};

// Any thread. The framework defaults until a product replaces them.
FactoryInfo currentFactoryInfo();
// Module initialisation (main thread).
void setFactoryInfo(FactoryInfo info);

}  // namespace kestle::core
