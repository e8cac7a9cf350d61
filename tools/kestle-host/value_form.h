// kestle-host: the text forms of parameter settings and automation points on the command line,
// parsed before anything is loaded so that a typo fails fast.
//   --set "NAME=VALUE"          NAME is a parameter title or a numeric ID
//   --automate "NAME@TIME=VALUE" TIME in samples ("48000") or seconds ("1.5s", "250ms")
//   VALUE: a plain number ("500"), a normalized one ("0.5n"), or any other text, which the
//   plug-in's own parser reads (a list entry such as "B").
#pragma once

#include <cstdint>
#include <string>

#include "support/result.h"

namespace kestle::host_tool {

struct ValueForm {
  enum class Kind { Plain, Normalized, Text };
  Kind kind = Kind::Plain;
  double number = 0;  // Plain and Normalized
  std::string text;   // the value as written (Text hands it to the plug-in)
};

struct TimeForm {
  bool seconds = false;
  int64_t samples = 0;  // when !seconds
  double value = 0;     // when seconds
  // The frame this time falls on at the given rate, rounded to the nearest frame.
  int64_t frameAt(double sampleRate) const;
};

struct Setting {
  std::string target;  // title or ID as written
  ValueForm value;
};

struct AutomationSpec {
  std::string target;
  TimeForm time;
  ValueForm value;
};

Result<ValueForm> parseValue(const std::string& text);
Result<TimeForm> parseTime(const std::string& text);
Result<Setting> parseSetting(const std::string& text);
Result<AutomationSpec> parseAutomation(const std::string& text);

// A whole text as a finite double or a non-negative integer; nothing else.
bool parseDouble(const std::string& text, double& out);
bool parseInt64(const std::string& text, int64_t& out);

}  // namespace kestle::host_tool
