// Test support: switching the whole test process to a German locale ("de_DE.UTF-8", decimal
// comma), as Qt and GTK hosts switch theirs to the user's. When the system has not generated that
// locale, it is generated with localedef into a temporary folder and found through LOCPATH.
#pragma once

#include <string>

namespace kestle::testing {

class GermanLocale {
 public:
  // Switches LC_ALL to de_DE.UTF-8; ok() tells whether that worked, why() why not.
  GermanLocale();
  // Back to the "C" locale; the generated locale, if any, is removed.
  ~GermanLocale();
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::string generated_;  // the temporary folder, when the locale was generated here
  std::string why_;
};

}  // namespace kestle::testing
