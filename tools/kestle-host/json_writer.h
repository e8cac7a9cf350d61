// kestle-host: a small JSON writer for the scriptable outputs (commas and nesting handled here).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestle::host_tool {

class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The key of the next value inside an object.
  JsonWriter& key(std::string_view name);
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(double number);  // non-finite numbers become null
  JsonWriter& value(int64_t number);
  JsonWriter& value(int32_t number) { return value(static_cast<int64_t>(number)); }
  JsonWriter& value(uint32_t number) { return value(static_cast<int64_t>(number)); }
  JsonWriter& value(bool flag);

  // The document, indented by two spaces, with a final newline.
  std::string str() const { return out_ + "\n"; }

 private:
  void beforeValue();
  void open(char c);
  void close(char c);

  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written yet
  bool afterKey_ = false;
};

std::string jsonQuote(std::string_view text);

}  // namespace kestle::host_tool
