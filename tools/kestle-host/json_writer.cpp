// kestle-host: the JSON writer.
#include "tools/kestle-host/json_writer.h"

#include <cmath>

#include "support/format.h"

namespace kestle::host_tool {

// Builds indented JSON by appending to one string. Keys, values and opening brackets pass through
// beforeValue(), which reads a stack with one flag per open container to decide on comma, newline
// and indent; open() and close() push and pop that stack. jsonQuote() escapes quotes, backslashes
// and control characters and passes other bytes through, so UTF-8 stays UTF-8. The caller must
// balance begins and ends and follow each key() with one value or container.
std::string jsonQuote(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) out += format("\\u%04x", c);
        else out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A value right after its key stays on the key's line and uses up afterKey_. Outside a container
// nothing is added, so the document does not start with a newline.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ",";
    first_.back() = false;
    out_ += "\n" + std::string(2 * first_.size(), ' ');
  }
}

void JsonWriter::open(char c) {
  beforeValue();
  out_ += c;
  first_.push_back(true);
}

// An empty container closes on its own line as [] or {}. The pop comes before the indent, so the
// bracket lines up with the line that opened it.
void JsonWriter::close(char c) {
  const bool empty = first_.back();
  first_.pop_back();
  if (!empty) out_ += "\n" + std::string(2 * first_.size(), ' ');
  out_ += c;
}

JsonWriter& JsonWriter::beginObject() { open('{'); return *this; }
JsonWriter& JsonWriter::endObject() { close('}'); return *this; }
JsonWriter& JsonWriter::beginArray() { open('['); return *this; }
JsonWriter& JsonWriter::endArray() { close(']'); return *this; }

JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  out_ += jsonQuote(name) + ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  beforeValue();
  out_ += jsonQuote(text);
  return *this;
}

JsonWriter& JsonWriter::value(double number) {
  beforeValue();
  // Shortest round-trip digits; JSON has no exponent sign rule we break.
  out_ += std::isfinite(number) ? formatShortest(number) : "null";
  return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
  beforeValue();
  out_ += std::to_string(number);
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  beforeValue();
  out_ += flag ? "true" : "false";
  return *this;
}

}  // namespace kestle::host_tool
