// Framework core: view rectangle checks.
#include "core/view/view_rect.h"

#include <limits>

namespace kestle::core {

namespace {

// Converts between a rectangle's four edges and an editor size, and gives nothing when a result
// would not survive the cast back to int32.
constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

bool fits(int64_t v) {
  return v >= kMin && v <= kMax;
}

}  // namespace

std::optional<editor::EditorSize> rectSize(const Steinberg::ViewRect& rect) {
  // Edges at -2000000000 and 2000000000 are 4000000000 apart, which fits rejects.
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  if (!fits(width) || !fits(height)) return std::nullopt;
  return editor::EditorSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

std::optional<Steinberg::ViewRect> placeRect(int32_t left, int32_t top, editor::EditorSize size) {
  if (size.Width < 1 || size.Height < 1) return std::nullopt;
  const int64_t right = int64_t{left} + size.Width;
  const int64_t bottom = int64_t{top} + size.Height;
  // Only the upper bound needs a check: with dimensions of at least 1, the far edges lie beyond
  // left and top.
  if (right > kMax || bottom > kMax) return std::nullopt;
  return Steinberg::ViewRect(left, top, static_cast<int32_t>(right), static_cast<int32_t>(bottom));
}

}  // namespace kestle::core
