// kestle-host info on the built Larkspan.vst3: what a user sees first of our own module.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace {

// Runs the tool's info command through a shell and searches the printed text for expected
// passages. info() hands back exit code and output together as a Listing, and the test calls it
// once for the plain form and once for JSON.
struct Listing {
  int code;
  std::string out;
};

Listing info(const std::string& extra) {
  // extra stays unquoted so that it may be empty; joining the error stream puts the tool's
  // complaints into the failure message.
  const std::string cmd = std::string("'") + KESTLE_HOST + "' info " + extra + " '" + LARKSPAN_BUNDLE + "' 2>&1";
  Listing l{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) l.out.append(buf, n);
  const int status = pclose(p);
  // -1 cannot be mistaken for an exit code, which lies between 0 and 255.
  l.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return l;
}

TEST(LarkspanInfo, FactoryClassesBusesAndPrograms) {
  const Listing l = info("");
  ASSERT_EQ(l.code, 0) << l.out;
  const char* expected[] = {
      "factory: vendor \"Pelmark Example\", url \"https://pelmark.example\", email \"\", flags 16\n",
      // Class IDs: MD5 of "example.pelmark.larkspan" and of "...larkspan.headless", with the
      // version and variant bits set.
      "class 0: \"Quillon\"\n  category \"Audio Module Class\", cardinality 2147483647\n"
      "  class ID 947AE2F1069B4F448B7E772C2CE64D56\n",
      "class 1: \"Quillon (Headless)\"\n  category \"Audio Module Class\", cardinality 2147483647\n"
      "  class ID D3B31ECDA92B48D9979435AD7125AF91\n",
      "    audio input \"Stereo In\": 2 channels (stereo), main, active by default\n",
      "    audio output \"Stereo Out\": 2 channels (stereo), main, active by default\n",
      "  program list 0 \"Factory Programs\": 0 \"Init\" 1 \"Init\" 2 \"Init\"\n",
  };
  // Each passage is searched from the start, so their order is not checked.
  for (const char* e : expected) EXPECT_NE(l.out.find(e), std::string::npos) << e << "\nin\n" << l.out;

  const Listing j = info("--json");
  ASSERT_EQ(j.code, 0) << j.out;
  EXPECT_NE(j.out.find("\"classID\": \"947AE2F1069B4F448B7E772C2CE64D56\""), std::string::npos);
  EXPECT_NE(j.out.find("\"name\": \"Stereo Out\""), std::string::npos);
}

}  // namespace
