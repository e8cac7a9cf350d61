// Module loader: finding the binary in a bundle, loading, entry and exit order, and the errors.
#include "hosting/module.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestle::hosting {
namespace {

namespace fs = std::filesystem;

// Builds small bundles in a scratch folder from prebuilt fake libraries and loads them in this
// process. The fake modules report their entry, factory and exit to a log file named by an
// environment variable, so a test can compare the order of events as plain text. The variable has
// to be set before a load, and the log is read both while a module is alive and after it has gone.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the X characters in place, so the pattern has to be a
    // writable string, not a literal.
    std::string pattern = (fs::temp_directory_path() / "hosting-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  fs::path path() const { return path_; }

 private:
  fs::path path_;
};

// A bundle at dir/name.vst3 holding the library at the relative path.
fs::path makeBundle(const fs::path& dir, const std::string& name, const std::string& relative,
                    const std::string& library) {
  fs::path bundle = dir / (name + ".vst3");
  // copy_file does not create folders, so the path down to the library has to exist first.
  fs::create_directories((bundle / relative).parent_path());
  fs::copy_file(library, bundle / relative);
  return bundle;
}

// A file that does not exist gives an empty string, not an error, so a missing log reads as no
// events.
std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(FindModuleBinary, LayoutsAndMisses) {
  TempDir tmp;
  const fs::path linux = makeBundle(tmp.path(), "Lin", "Contents/x86_64-linux/Lin.so", FAKE_MODULE_OK);
  const fs::path mac = makeBundle(tmp.path(), "Mac", "Contents/MacOS/Mac", FAKE_MODULE_OK);
  fs::create_directories(tmp.path() / "Empty.vst3" / "Contents");

  EXPECT_EQ(*findModuleBinary(linux.string()), (linux / "Contents/x86_64-linux/Lin.so").string());
  // A trailing slash leaves an empty last path component, which must not cost the bundle its name.
  EXPECT_EQ(*findModuleBinary(linux.string() + "/"), (linux / "Contents/x86_64-linux/Lin.so").string());
  EXPECT_EQ(*findModuleBinary(mac.string()), (mac / "Contents/MacOS/Mac").string());
  EXPECT_EQ(*findModuleBinary(FAKE_MODULE_OK), FAKE_MODULE_OK);

  Result<std::string> empty = findModuleBinary((tmp.path() / "Empty.vst3").string());
  ASSERT_FALSE(empty);
  EXPECT_TRUE(is(empty.error(), ErrNoModuleBinary));
  // The message names a path that was tried, built from the bundle's own name: Empty.vst3 leads to
  // Empty.so.
  EXPECT_NE(empty.error().message().find("Contents/x86_64-linux/Empty.so"), std::string::npos);

  Result<std::string> missing = findModuleBinary((tmp.path() / "Nope.vst3").string());
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message().find("not found"), std::string::npos);
}

class ModuleLoad : public ::testing::Test {
 protected:
  void SetUp() override { setenv("FAKE_MODULE_LOG", log_.c_str(), 1); }
  void TearDown() override {
    unsetenv("FAKE_MODULE_LOG");
    fs::remove(log_);
  }
  std::string events() const { return readFile(log_); }

  // Members are built in declaration order, and the log path is made from this folder, so the
  // folder has to stay above it.
  TempDir tmp_;
  fs::path log_ = tmp_.path() / "events.log";
};

TEST_F(ModuleLoad, EntryFactoryAndOrderedUnload) {
  const fs::path bundle = makeBundle(tmp_.path(), "Fake", "Contents/x86_64-linux/Fake.so", FAKE_MODULE_OK);
  {
    // The inner block ends the module's life, so the unload events are in the log by the time it
    // is read again below.
    Result<std::unique_ptr<Module>> m = Module::load(bundle.string());
    ASSERT_TRUE(m) << m.error().message();
    Steinberg::PFactoryInfo info;
    ASSERT_EQ((*m)->factory()->getFactoryInfo(&info), Steinberg::kResultOk);
    EXPECT_STREQ(info.vendor, "Fake Vendor");
    EXPECT_NE((*m)->symbol("ModuleExit"), nullptr);
    EXPECT_EQ((*m)->symbol("NoSuchSymbol"), nullptr);
    EXPECT_EQ(events(), "entry with handle\nfactory\n");
  }
  // The factory goes before the exit entry, and both before the library is closed.
  EXPECT_EQ(events(), "entry with handle\nfactory\nfactory freed\nexit\n");
}

TEST_F(ModuleLoad, Failures) {
  const fs::path text = tmp_.path() / "not-a-library.so";
  // The temporary stream closes at the end of this statement, so the five bytes are on disk before
  // the load.
  std::ofstream(text) << "hello";

  Result<std::unique_ptr<Module>> notLib = Module::load(text.string());
  ASSERT_FALSE(notLib);
  // The loader's own explanation is part of the message.
  EXPECT_NE(notLib.error().message().find(text.string()), std::string::npos);
  EXPECT_TRUE(notLib.error().message().find("file too short") != std::string::npos ||
              notLib.error().message().find("invalid ELF header") != std::string::npos)
      << notLib.error().message();

  Result<std::unique_ptr<Module>> entry = Module::load(FAKE_MODULE_ENTRY_FAILS);
  ASSERT_FALSE(entry);
  EXPECT_TRUE(is(entry.error(), ErrModuleEntryFailed));
  EXPECT_EQ(events(), "entry with handle\n");  // no exit after a refused entry

  // Starts the log afresh, so the last check sees the events of the second load alone.
  fs::remove(log_);
  Result<std::unique_ptr<Module>> noFactory = Module::load(FAKE_MODULE_NO_FACTORY);
  ASSERT_FALSE(noFactory);
  EXPECT_TRUE(is(noFactory.error(), ErrNoFactory));
  EXPECT_NE(noFactory.error().message().find("GetPluginFactory"), std::string::npos);
  EXPECT_EQ(events(), "entry with handle\nexit\n");  // the entry succeeded, so exit is owed
}

// A library named without a folder is the file in the current folder, never one that the
// loader's search path holds under the same name.
TEST_F(ModuleLoad, ALibraryNamedWithoutAFolderIsTheOneInTheCurrentFolder) {
  // The name is that of the C library, which this process already uses; the vendor string read
  // below tells which of the two was opened.
  fs::copy_file(FAKE_MODULE_OK, tmp_.path() / "libc.so.6");
  const fs::path before = fs::current_path();
  fs::current_path(tmp_.path());
  Result<std::unique_ptr<Module>> m = Module::load("libc.so.6");
  // The current folder belongs to the whole process, so it is put back before an assertion can
  // leave the test.
  fs::current_path(before);
  ASSERT_TRUE(m) << m.error().message();
  Steinberg::PFactoryInfo info;
  ASSERT_EQ((*m)->factory()->getFactoryInfo(&info), Steinberg::kResultOk);
  EXPECT_STREQ(info.vendor, "Fake Vendor");
}

}  // namespace
}  // namespace kestle::hosting
