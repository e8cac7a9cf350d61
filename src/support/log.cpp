#include "support/log.h"

#include <cstdio>
#include <ctime>
#include <string>

namespace kestle {

void logPlain(std::string_view text) {
  // One write per line keeps lines from different threads apart.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void logWithTime(std::string_view text) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y/%m/%d %H:%M:%S ", &local);
  std::string line = stamp;
  line += text;
  if (line.empty() || line.back() != '\n') line += '\n';
  logPlain(line);
}

}  // namespace kestle
