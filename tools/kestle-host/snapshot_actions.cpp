// kestle-host snapshot: the action texts.
#include <cstdlib>

#include "support/format.h"
#include "tools/kestle-host/failure.h"
#include "tools/kestle-host/snapshot.h"

namespace kestle::host_tool {

namespace {

// VST 3 virtual key codes and modifiers.
struct keyName {
  const char* name;
  int code;
  int modifiers;
};
constexpr keyName kKeys[] = {
    {"tab", 2, 0},     {"shift-tab", 2, 1}, {"left", 11, 0},  {"right", 13, 0},
    {"up", 12, 0},     {"down", 14, 0},     {"home", 10, 0},  {"end", 9, 0},
    {"pageup", 15, 0}, {"pagedown", 16, 0},
};

// Takes plain decimal digits with an optional minus sign; spaces and a plus sign are refused. On
// failure out keeps its value.
bool parseInt(const std::string& text, int& out) {
  // Nine characters at most, so the largest value is 999999999, which fits a 32-bit int and keeps
  // atoi from overflowing.
  if (text.empty() || text.size() > 9) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  // A lone minus sign has no digits.
  if (i == text.size()) return false;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
  }
  out = std::atoi(text.c_str());
  return true;
}

}  // namespace

std::string snapshotKeyNames() {
  std::string out;
  for (const keyName& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

Result<SnapshotAction> parseFocus(const std::string& text) {
  int bar = 0;
  if (!parseInt(text, bar) || bar < 0 || bar > 2) {
    return usageError(format("invalid --focus %q (0 delay, 1 dry, 2 wet)", text));
  }
  return SnapshotAction{SnapshotAction::Kind::Focus, bar, 0, text};
}

Result<SnapshotAction> parsePress(const std::string& text) {
  const size_t comma = text.find(',');
  int x = 0, y = 0;
  // Only the first comma splits the text, so "1,2,3" fails because "2,3" is no number. Negative
  // numbers pass here, since the editor's size isn't known yet; snapshot() checks the bounds once
  // it is.
  if (comma == std::string::npos || !parseInt(text.substr(0, comma), x) ||
      !parseInt(text.substr(comma + 1), y)) {
    return usageError(format("invalid --press %q (X,Y in points from the editor's top-left corner)",
                             text));
  }
  return SnapshotAction{SnapshotAction::Kind::Press, x, y, text};
}

Result<SnapshotAction> parseKey(const std::string& text) {
  // Names match exactly, in lower case. The table entry supplies both code and modifiers, so
  // "shift-tab" becomes the tab code 2 with modifier 1.
  for (const keyName& k : kKeys) {
    if (text == k.name) return SnapshotAction{SnapshotAction::Kind::Key, k.code, k.modifiers, text};
  }
  return usageError(format("unknown key %q (keys: %s)", text, snapshotKeyNames()));
}

}  // namespace kestle::host_tool
