// The scrollbars' behaviour. Effect layer.
#include "plugins/larkspan/editor_scrollbars.h"

#include <algorithm>

namespace larkspan {

namespace {

// The bar whose rows hold y, or -1.
int barAt(int y) {
  for (int i = 0; i < 3; ++i) {
    if (barTops[i] <= y && y < barTops[i] + kBarHeight) return i;
  }
  return -1;
}

int partAt(int x, int offset) {
  // The arrows are tested first, so a thumb at offset 0 leaves no left track part. At offset 100
  // the thumb covers x 125 to 141.
  if (x < kTrackLeft) return kLeftArrowPart;
  if (x >= kRightArrow) return kRightArrowPart;
  if (x < offset + kTrackLeft) return kTrackLeftPart;
  if (x >= offset + kTrackLeft + kThumbWidth) return kTrackRightPart;
  return kThumbPart;
}

}  // namespace

int thumbOffset(int bar, int position) {
  const long long m = scrollMaximum[bar];
  // Half of m is added to round to the nearest pixel. On the delay bar position 50000 gives
  // (11700000 + 50000) / 100000 = 117, while positions 0 to 213 all share offset 0.
  return static_cast<int>((position * static_cast<long long>(kThumbTravel) + m / 2) / m);
}

void delayScrollbars::press(int x, int y, editorTime now, const changeCallback& changed) {
  if (notifyingHost || pressed >= 0 || x < kBarLeft || x > kBarRight) return;
  const int bar = barAt(y);
  if (bar < 0) return;
  focus = bar;
  const int position = readouts()[bar].position;
  const int offset = thumbOffset(bar, position);
  // Set before the calls below, which read the bar from it.
  pressed = bar;
  pointerX = startX = x;
  pointerY = y;
  startThumb = offset + kTrackLeft;
  startPosition = position;
  part = partAt(x, offset);
  if (part == kThumbPart) {
    // With x still at startX this edits to the position shown. That is normally no change, but a
    // mix bar still at its fixed readout gets that value written if the parameter differs.
    trackThumb(x, changed);
  } else {
    repeatAt = now + kFirstRepeat;
    stepPosition(changed);
  }
}

void delayScrollbars::trackThumb(int x, const changeCallback& changed) {
  if (x == startX) {
    edit(pressed, startPosition, true, changed);
    return;
  }
  // The pointer keeps its distance from the thumb's left edge. A thumb edge at 142 grabbed at 150
  // and dragged to 160 gives 160 + 142 - 150 - 25 = 127, which on a mix bar is (127000 + 117) /
  // 234 = 543.
  const int t = std::clamp(x + startThumb - startX - kTrackLeft, 0, kThumbTravel);
  const long long m = scrollMaximum[pressed];
  const auto position = static_cast<int>((t * m + kThumbTravel / 2) / kThumbTravel);
  edit(pressed, position, true, changed);
}

void delayScrollbars::stepPosition(const changeCallback& changed) {
  // Only the sign of the part counts, so an arrow and the track beside it both move by one
  // position.
  const int p = readouts()[pressed].position + (part < 0 ? -1 : 1);
  edit(pressed, std::clamp(p, 0, scrollMaximum[pressed]), true, changed);
}

void delayScrollbars::move(int x, int y, const changeCallback& changed) {
  pointerX = x;
  pointerY = y;
  if (notifyingHost || pressed < 0 || part != kThumbPart) return;
  const int top = barTops[pressed];
  // Far outside the bar the pointer counts as back at startX, and trackThumb then restores
  // startPosition. For the top bar that means y below -128 or from 161 on.
  if (x < -26 || x > 326 || y < top - 136 || y >= top + 153) x = startX;
  trackThumb(std::clamp(x, kBarLeft, kBarRight + 1), changed);
}

void delayScrollbars::stopPress() {
  // Cleared before finish, because EndEdit can lead the host back into the editor.
  pressed = -1;
  repeatAt.reset();
  finish();
}

void delayScrollbars::repeat(editorTime now, const changeCallback& changed) {
  if (pressed < 0 || !repeatAt || now < *repeatAt) return;
  // Counted from now, not from the missed due time, so a late tick causes one step and no burst.
  repeatAt = now + kNextRepeat;
  const int top = barTops[pressed];
  if (pointerX < kBarLeft || pointerX > kBarRight || pointerY < top ||
      pointerY >= top + kBarHeight) {
    return;
  }
  const int offset = thumbOffset(pressed, readouts()[pressed].position);
  // Track stepping pauses once the thumb lies under the pointer, as the part there is no longer
  // the pressed one.
  if (partAt(pointerX, offset) == part) stepPosition(changed);
}

bool delayScrollbars::key(kestle::editor::EditorKey key, bool down, const changeCallback& changed) {
  using namespace kestle::editor;
  const bool shiftTab = key.Modifiers == Modifier::Shift && key.Code == KeyCode::Tab;
  if (!attached || notifyingHost || (key.Modifiers != 0 && !shiftTab)) return false;
  if (key.Code == KeyCode::Tab) {
    if (down) {
      // With no focus yet, tab starts at bar 0 and shift-tab at bar 2.
      focus = shiftTab ? (focus <= 0 ? 2 : focus - 1) : (focus + 1) % 3;
      if (changed) changed();
    }
    return true;
  }
  if (focus < 0) return false;
  const int m = scrollMaximum[focus];
  const int p = readouts()[focus].position;
  int target;
  switch (key.Code) {
    case KeyCode::End: target = m; break;
    case KeyCode::Home: target = 0; break;
    case KeyCode::Left:
    case KeyCode::Up:
    case KeyCode::PageUp: target = p - 1; break;
    case KeyCode::Right:
    case KeyCode::Down:
    case KeyCode::PageDown: target = p + 1; break;
    default: return false;
  }
  // A key release changes nothing but is still reported as handled, like its press.
  if (down) edit(focus, std::clamp(target, 0, m), false, changed);
  return true;
}

}  // namespace larkspan
