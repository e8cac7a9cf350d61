// Test support: the German locale, generated on demand.
#include "german_locale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace kestle::testing {
namespace {

constexpr const char* kName = "de_DE.UTF-8";

// True when the locale is in force and writes numbers with a decimal comma.
bool switchTo() {
  if (std::setlocale(LC_ALL, kName) == nullptr) return false;
  return std::string_view(std::localeconv()->decimal_point) == ",";
}

}  // namespace

GermanLocale::GermanLocale() {
  if (switchTo()) return;
  std::string folder = (std::filesystem::temp_directory_path() / "kestle-locale-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    why_ = "cannot make a temporary folder for the locale";
    return;
  }
  generated_ = folder;
  // localedef may warn and answer non-zero while still writing a usable locale; the switch decides.
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + folder + "/" + kName + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  setenv("LOCPATH", folder.c_str(), 1);
  if (!switchTo()) {
    why_ = "de_DE.UTF-8 is not installed and localedef could not generate it (exit status " +
           std::to_string(status) + "; the locale sources come with the Debian package locales)";
    std::setlocale(LC_ALL, "C");
  }
}

GermanLocale::~GermanLocale() {
  std::setlocale(LC_ALL, "C");
  if (generated_.empty()) return;
  unsetenv("LOCPATH");
  std::error_code ignored;
  std::filesystem::remove_all(generated_, ignored);
}

}  // namespace kestle::testing
