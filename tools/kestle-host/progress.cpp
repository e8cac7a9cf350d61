// kestle-host: the terminal progress bar.
#include "tools/kestle-host/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace kestle::host_tool {

namespace {
// Draws a bar on standard error by rewriting one line, and wipes that line when the object goes.
// The constructor decides once whether to draw at all. shown_ starts at -1, so 0 percent is drawn
// too, and after that only a changed percentage is.
constexpr double kMinimumSeconds = 5.0;
constexpr int kWidth = 40;
}  // namespace

Progress::Progress(int64_t total, double sampleRate)
    : total_(total),
      enabled_(isatty(STDERR_FILENO) == 1 && total > 0 && total > kMinimumSeconds * sampleRate) {}

Progress::~Progress() {
  if (enabled_ && shown_ >= 0) std::fputs("\r\033[K", stderr);  // leave the line clean
}

void Progress::update(int64_t done) {
  if (!enabled_) return;
  const int percent = static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
  if (percent == shown_) return;
  shown_ = percent;
  // Rounds down: 99 percent fills 99 * 40 / 100 = 39 cells, so the bar is full only at 100.
  const int filled = percent * kWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\rrendering [%s] %3d%%", bar.c_str(), percent);
  std::fflush(stderr);
}

}  // namespace kestle::host_tool
