// Audio files: exact float round trip, and the temporary-file rule — nothing appears and nothing
// is touched unless the writer commits.
#include "tools/kestle-host/audio_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tools/kestle-host/failure.h"

namespace kestle::host_tool {
namespace {

namespace fs = std::filesystem;

// Writes and reads real audio and plain files in a scratch folder of its own and counts the
// folder's entries to catch leftovers. A writer goes through create, write and commit; the
// destination changes at the commit, and a writer destroyed without one leaves no trace. Refusals
// are checked by the exit code they map to and by their text, so both are part of what callers
// rely on.
class AudioFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestle-host-test-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  size_t entries() const {
    // Counts direct entries without descending, so a folder with content is one entry.
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
};

TEST_F(AudioFiles, FloatRoundTripIsExactPerFormat) {
  // Three interleaved stereo frames. Values such as 1e-30 would be lost in integer samples, so
  // equality shows that floats are stored.
  const std::vector<float> frames = {0.0f, -1.0f, 0.123456789f, 1e-30f, 0.5f, -0.25f};
  for (const char* name : {"a.wav", "a.aiff", "a.AIF"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir_ / name).string();
    auto w = AudioWriter::create(path, 2, 44100);
    ASSERT_TRUE(w) << w.error().message();
    ASSERT_FALSE((*w)->write(frames.data(), 3));
    EXPECT_FALSE(fs::exists(path));  // nothing at the destination before the commit
    ASSERT_FALSE((*w)->commit());
    // Destroys the writer itself, through the result that holds it, before the file is opened for
    // reading.
    w->reset();

    auto r = AudioReader::open(path);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ((*r)->channels(), 2);
    EXPECT_EQ((*r)->sampleRate(), 44100);
    EXPECT_EQ((*r)->frames(), 3);
    // Room for four frames, although the file has three. The read reports 3, and the resize below
    // drops the two floats of the fourth frame before comparing.
    std::vector<float> back(8, 9.0f);
    EXPECT_EQ(*(*r)->read(back.data(), 4), 3);
    back.resize(6);
    EXPECT_EQ(back, frames);
    // The end of the file is a count of 0, not an error.
    EXPECT_EQ(*(*r)->read(back.data(), 4), 0);
  }
  EXPECT_EQ(entries(), 3u);  // no temporary file left behind
}

TEST_F(AudioFiles, WithoutCommitNothingAppearsAndAnExistingFileStays) {
  const std::string path = (dir_ / "keep.wav").string();
  std::ofstream(path) << "old";
  {
    auto w = AudioWriter::create(path, 2, 48000);
    ASSERT_TRUE(w);
    // The writer leaves scope after this write without a commit, which has to discard its frames.
    const float f[2] = {0.5f, 0.5f};
    ASSERT_FALSE((*w)->write(f, 1));
  }
  EXPECT_EQ(entries(), 1u);
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "old");
}

TEST_F(AudioFiles, Refusals) {
  auto ext = AudioWriter::create((dir_ / "x.mp3").string(), 2, 48000);
  ASSERT_FALSE(ext);
  EXPECT_EQ(exitCodeFor(ext.error()), kExitFile);
  EXPECT_NE(ext.error().message().find("unsupported output format"), std::string::npos);

  // The missing folder is reported when the writer is created, before a frame is rendered.
  auto noDir = AudioWriter::create((dir_ / "missing" / "x.wav").string(), 2, 48000);
  ASSERT_FALSE(noDir);
  EXPECT_EQ(exitCodeFor(noDir.error()), kExitFile);

  const std::string text = (dir_ / "text.wav").string();
  std::ofstream(text) << "this is not audio";
  auto notAudio = AudioReader::open(text);
  ASSERT_FALSE(notAudio);
  EXPECT_EQ(exitCodeFor(notAudio.error()), kExitFile);
  EXPECT_NE(notAudio.error().message().find(text), std::string::npos);
}

// The reason a rename fails survives the clean-up after it.
TEST_F(AudioFiles, ACommitOntoAFolderSaysWhy) {
  const std::string path = (dir_ / "late.wav").string();
  auto w = AudioWriter::create(path, 2, 48000);
  ASSERT_TRUE(w);
  fs::create_directories(dir_ / "late.wav" / "inside");  // appears while the file is written
  Error err = (*w)->commit();
  ASSERT_TRUE(err);
  // Renaming a file onto a folder fails with EISDIR, and its text must be the one reported.
  // Removing the temporary file afterwards could change errno, so the reason has to be kept first.
  EXPECT_EQ(err.message(), "write \"" + path + "\": Is a directory");
  EXPECT_EQ(exitCodeFor(err), kExitFile);
  w->reset();
  // The one entry is the folder late.wav; a leftover temporary file would make it two.
  EXPECT_EQ(entries(), 1u);
}

// The frames a header promises, against what the file holds.
TEST_F(AudioFiles, AReaderKnowsTheFramesItsHeaderPromises) {
  const std::vector<float> frames(2 * 1000, 0.25f);
  for (const char* name : {"a.wav", "a.aiff"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir_ / name).string();
    auto w = AudioWriter::create(path, 2, 48000);
    ASSERT_TRUE(w);
    ASSERT_FALSE((*w)->write(frames.data(), 1000));
    ASSERT_FALSE((*w)->commit());
    w->reset();
    auto whole = AudioReader::open(path);
    ASSERT_TRUE(whole);
    EXPECT_EQ((*whole)->promisedFrames(), 1000);
    whole->reset();
    // The samples take 8000 bytes, 1000 frames of two four-byte floats. Keeping two thirds of the
    // file cuts into them but leaves the header with its promise of 1000.
    fs::resize_file(path, fs::file_size(path) * 2 / 3);
    auto cut = AudioReader::open(path);
    ASSERT_TRUE(cut) << cut.error().message();
    EXPECT_EQ((*cut)->promisedFrames(), 1000);
    std::vector<float> back(2 * 1000);
    int64_t got = 0;
    // Ends on a count of 0 or on an error, so the checks below hold whichever way the reader meets
    // the cut.
    for (Result<int64_t> n = (*cut)->read(back.data(), 300); n && *n > 0; n = (*cut)->read(back.data(), 300)) {
      got += *n;
    }
    EXPECT_LT(got, 1000);
    EXPECT_GT(got, 0);
  }
}

TEST_F(AudioFiles, WholeFilesWriteAtomicallyAndReadBack) {
  const std::string path = (dir_ / "state.bin").string();
  // The length is given because the text holds a zero byte; without it the string would stop after
  // KESTLE.
  const std::string bytes("KESTLE\0\x02", 8);
  // New files commonly get 0666 less the mask, so a mask of 022 makes 0644 the expected result
  // whatever the caller's setting. The mask belongs to the whole process and is put back after the
  // write.
  const mode_t mask = umask(022);
  ASSERT_FALSE(writeFileAtomically(path, bytes));
  umask(mask);
  EXPECT_EQ(*readWholeFile(path), bytes);
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(fs::status(path).permissions(), static_cast<fs::perms>(0644));  // not mkstemp's 0600
  EXPECT_EQ(exitCodeFor(readWholeFile((dir_ / "none").string()).error()), kExitFile);
  // A folder can be opened on some systems and fails at the read, so it is checked apart from the
  // missing file.
  EXPECT_EQ(exitCodeFor(readWholeFile(dir_.string()).error()), kExitFile);
}

}  // namespace
}  // namespace kestle::host_tool
