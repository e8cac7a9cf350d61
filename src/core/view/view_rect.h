// Framework core: the two checks the editor bridge makes on view rectangles, in one place. Host
// rectangles are four int32 edges; their differences and the far edges of a placed size are
// computed in 64 bits so that nothing wraps. Any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/editor/editor.h"
#include "pluginterfaces/gui/iplugview.h"

namespace kestle::core {

// Width and height of a host rectangle (zero or negative ones included); none when either
// difference is outside the int32 range.
std::optional<editor::EditorSize> rectSize(const Steinberg::ViewRect& rect);

// The rectangle of `size` with its top-left corner at (left, top); none when a dimension is below 1
// or a far edge would pass 2147483647.
std::optional<Steinberg::ViewRect> placeRect(int32_t left, int32_t top, editor::EditorSize size);

}  // namespace kestle::core
