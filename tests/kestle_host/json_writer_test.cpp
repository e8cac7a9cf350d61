// The JSON writer: nesting, commas, escapes, numbers.
#include "tools/kestle-host/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestle::host_tool {
namespace {

// Builds one document in a single chain of calls and compares the entire text, so a wrong comma,
// indent or line end fails too.
TEST(JsonWriter, NestingEscapesAndNumbers) {
  JsonWriter j;
  j.beginObject().key("name").value("a \"q\"\\\n\x01").key("list").beginArray().value(int64_t{1});
  // JSON has no NaN, so null takes its place; the empty object closes on its own line.
  j.value(0.1).value(std::numeric_limits<double>::quiet_NaN()).value(true).beginObject().endObject();
  j.endArray().key("empty").beginArray().endArray().endObject();
  EXPECT_EQ(j.str(),
            "{\n"
            "  \"name\": \"a \\\"q\\\"\\\\\\n\\u0001\",\n"
            "  \"list\": [\n"
            "    1,\n"
            "    0.1,\n"
            "    null,\n"
            "    true,\n"
            "    {}\n"
            "  ],\n"
            "  \"empty\": []\n"
            "}\n");
}

}  // namespace
}  // namespace kestle::host_tool
