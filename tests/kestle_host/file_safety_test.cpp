// kestle-host run as a process: it never writes over a file it reads or over another output, says
// plainly why a file cannot be written, cleans up when interrupted by a signal, and finds a bundle
// by name in the VST 3 folders.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "tests/kestle_host/tool_fixture.h"

// Runs kestle-host against files in the test folder and checks its exit code, its messages and
// what is left on disk. Most tests go through the inherited run(), which returns once the tool has
// ended; the signal test spawns the process itself, because it needs the pid while the work is
// still going on. Relative names such as "in.wav" count on the tool running with the test folder
// as its current folder.
extern char** environ;

namespace kestle::host_tool {
namespace {

namespace fs = std::filesystem;

// Comparing two contents() maps shows a file added, removed or changed, since the full path is the
// key and the bytes are the value.
class FileSafety : public ToolTest {
 protected:
  // Every regular file under the test folder with its bytes.
  std::map<std::string, std::string> contents() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      // is_regular_file() follows links, so the symlink test is what keeps soft.wav out; a hard
      // link still counts as a file of its own.
      if (e.is_regular_file() && !e.is_symlink()) out[e.path().string()] = slurp(e.path());
    }
    return out;
  }
  const std::string bundle_ = FAKE_GAIN_BUNDLE;
};

TEST_F(FileSafety, AnOutputOverAnInputOrAnotherOutputIsRefusedBeforeAnythingIsWritten) {
  const std::string in = makeInput("in.wav", 2, 100);
  // "sub" must really exist, because the system looks it up before it steps back through "..".
  fs::create_directories(dir_ / "sub");
  fs::create_hard_link(in, dir_ / "hard.wav");
  fs::create_symlink(in, dir_ / "soft.wav");
  const std::string state = (dir_ / "s.bin").string();
  // This render is run for its state file, which the --state-in cases below need; the audio is
  // dropped.
  ASSERT_EQ(run({"render", bundle_, "-i", in, "-o", (dir_ / "o.wav").string(), "--state-out", state}).code, 0);
  fs::remove(dir_ / "o.wav");
  const std::string other = (dir_ / "sub/../in.wav").string();  // another spelling of in.wav
  // new.wav does not exist yet, so the tool has no file on disk to compare and must see from the
  // paths alone that both spellings meet.
  const std::string fresh = (dir_ / "new.wav").string(), freshAgain = (dir_ / "sub/../new.wav").string();
  // message is a part of the expected error text, not the whole of it.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"render", bundle_, "-i", in, "-o", in}, "--output \"" + in + "\" and --input \"" + in + "\" name the same file"},
      {{"render", bundle_, "-i", in, "-o", other}, "--output \"" + other + "\" and --input \"" + in + "\""},
      {{"render", bundle_, "-i", in, "-o", "in.wav"}, "--output \"in.wav\" and --input"},  // relative
      {{"render", bundle_, "-i", in, "-o", (dir_ / "hard.wav").string()}, "hard.wav\" and --input"},
      {{"render", bundle_, "-i", in, "-o", (dir_ / "soft.wav").string()}, "soft.wav\" and --input"},
      {{"render", bundle_, "-i", in, "-o", fresh, "--state-out", in}, "--state-out \"" + in + "\" and --input"},
      {{"render", bundle_, "-i", in, "-o", fresh, "--state-out", freshAgain},
       "--state-out \"" + freshAgain + "\" and --output \"" + fresh + "\" name the same file"},
      {{"render", bundle_, "-i", in, "-o", fresh, "--state-in", state, "--state-out", state},
       "--state-out \"" + state + "\" and --state-in \"" + state + "\" name the same file"},
      {{"render", bundle_, "-i", in, "-o", state, "--state-in", state}, "\" and --state-in \""},
      {{"state", bundle_, "--save", state, "--state-in", state}, "--save \"" + state + "\" and --state-in"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    // Taken again for each case, so damage done by one case is not blamed on the next.
    const auto before = contents();
    ToolRun r = run(c.args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contents(), before);
  }
}

TEST_F(FileSafety, AFolderInTheWayOfAnOutputIsNamedAsSuch) {
  const std::string in = makeInput("in.wav", 2, 100);
  fs::create_directories(dir_ / "d.wav");
  fs::create_directories(dir_ / "d.bin");
  const std::string out = (dir_ / "out.wav").string();
  // In the second case only the state path is blocked, so the unchanged entry count also proves
  // that out.wav was not left behind.
  const std::vector<std::vector<std::string>> cases = {
      {"render", bundle_, "-i", in, "-o", "d.wav"},
      {"render", bundle_, "-i", in, "-o", out, "--state-out", "d.bin"},
      {"signal", "d.wav"},
      {"state", bundle_, "--save", "d.bin"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const size_t before = entries();
    ToolRun r = run(args);
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;
    // "Success" is the system's text for error number 0 and would show up if the message were
    // built from an errno that was never set.
    EXPECT_EQ(r.err.find("Success"), std::string::npos) << r.err;
    EXPECT_EQ(entries(), before);
  }
}

TEST_F(FileSafety, StateSaveWritesTheFileNamedAfterItAndKeepsTheOlderForm) {
  const std::string a = (dir_ / "a.bin").string(), b = (dir_ / "b.bin").string();
  ToolRun explicitSave = run({"state", bundle_, "--save", a, "--set", "Gain=1.5"});
  ASSERT_EQ(explicitSave.code, 0) << explicitSave.err;
  EXPECT_NE(explicitSave.out.find("to " + a), std::string::npos) << explicitSave.out;
  // Here --save is followed by another option and so has no value of its own; the file is the
  // positional argument b.
  ToolRun olderForm = run({"state", bundle_, b, "--save", "--set", "Gain=1.5"});
  ASSERT_EQ(olderForm.code, 0) << olderForm.err;
  // The same gain saved through either form must give the same bytes.
  EXPECT_EQ(slurp(a), slurp(b));
  EXPECT_EQ(slurp(a).size(), 20u);

  // The older form makes new files only: FILE without --save is the file to read.
  const std::string before = slurp(b);
  ToolRun overOld = run({"state", bundle_, b, "--save", "--set", "Gain=0.5"});
  EXPECT_EQ(overOld.code, 2);
  EXPECT_NE(overOld.err.find("\"" + b + "\" exists: FILE --save writes only new files; --save " + b +
                             " replaces it"),
            std::string::npos)
      << overOld.err;
  EXPECT_EQ(slurp(b), before);
  // Naming the file after --save is what permits replacing it, and the new gain of 0.5 makes the
  // bytes differ.
  ToolRun replace = run({"state", bundle_, "--save", b, "--set", "Gain=0.5"});
  ASSERT_EQ(replace.code, 0) << replace.err;
  EXPECT_NE(slurp(b), before);

  ToolRun both = run({"state", bundle_, b, "--save", a});
  EXPECT_EQ(both.code, 2);
  EXPECT_NE(both.err.find("either FILE or --save OUT"), std::string::npos) << both.err;
  ToolRun neither = run({"state", bundle_});
  EXPECT_EQ(neither.code, 2);
  EXPECT_NE(neither.err.find("a state FILE to show, or --save OUT"), std::string::npos) << neither.err;
}

// A real signal to a real process, sent once its temporary file exists: the work stops, the
// temporary file goes, and the exit code is 128 plus the signal's number.
TEST_F(FileSafety, ASignalStopsTheWorkAndLeavesNothing) {
  const std::string in = makeInput("in.wav", 2, 100);
  const std::string out = (dir_ / "long.wav").string();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The test may itself run with these signals ignored (a background job); the tool must not.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t signals, none;
    sigemptyset(&signals);
    sigemptyset(&none);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    posix_spawnattr_setsigdefault(&attr, &signals);
    // The empty mask matters as well: a blocked signal would stay pending in the tool and never
    // interrupt it.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // One-frame blocks and a long tail keep the render busy, so that the signal arrives before it
    // can finish.
    std::vector<std::string> args = {KESTLE_HOST, "render", bundle_, "-i", in, "-o", out,
                                     "--block", "1", "--tail", "3600"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay alive and unchanged until the
    // spawn; the closing null marks the end of the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, KESTLE_HOST, &actions, &attr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // While the parent holds this write end open, the read loop below would never reach end of
    // file.
    close(errPipe[1]);

    auto temporaryExists = [&] {
      for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename().string().starts_with(".long.wav.")) return true;
      }
      return false;
    };
    // The limit turns a tool that never creates its temporary file into a failure instead of an
    // endless wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!temporaryExists() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // EXPECT, not ASSERT, so that a failure here still goes on to signal the child and collect it.
    EXPECT_TRUE(temporaryExists());
    kill(pid, sig);
    int status = 0;
    // Waiting before reading works because the expected single line fits in the pipe's buffer.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = read(errPipe[0], buf, sizeof buf)) > 0;) err.append(buf, static_cast<size_t>(n));
    close(errPipe[0]);

    // The tool has to catch the signal and exit by itself: SIGHUP (1) gives 129, SIGINT (2) 130
    // and SIGTERM (15) 143.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
    EXPECT_EQ(err, "kestle-host: interrupted; nothing written\n");
    // The next round relies on this too, as a leftover temporary file would end its wait at once.
    EXPECT_EQ(entries(), 1u);  // the input alone
  }
}

TEST_F(FileSafety, ABundleByNameIsFoundInTheUsersVst3Folder) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home / ".vst3");
  // With a link, the expected output shows the path where the bundle was found, not the link's
  // target.
  fs::create_symlink(bundle_, home / ".vst3" / "FakeGain.vst3");
  const std::string homeSetting = "HOME=" + home.string();

  ToolRun found = run({"info", "FakeGain.vst3"}, {homeSetting});
  ASSERT_EQ(found.code, 0) << found.err;
  const std::string where = (home / ".vst3" / "FakeGain.vst3").string();
  // The notice goes to the error stream, which keeps the listing on standard output free of it.
  EXPECT_EQ(found.err, "kestle-host: found \"FakeGain.vst3\" in " + (home / ".vst3").string() + "\n");
  EXPECT_NE(found.out.find("bundle " + where + "\n"), std::string::npos) << found.out;

  // A name with a slash is a path, and a path that exists is taken as it is.
  ToolRun withSlash = run({"info", "./FakeGain.vst3"}, {homeSetting});
  EXPECT_EQ(withSlash.code, 3);
  EXPECT_NE(withSlash.err.find("module \"./FakeGain.vst3\": not found"), std::string::npos) << withSlash.err;
  // An empty folder of that name now comes before the one in .vst3, so the lookup that worked
  // above fails.
  fs::create_directories(dir_ / "FakeGain.vst3");
  ToolRun here = run({"info", "FakeGain.vst3"}, {homeSetting});
  EXPECT_EQ(here.code, 3);
  EXPECT_NE(here.err.find("no module binary in the bundle"), std::string::npos) << here.err;

  ToolRun missing = run({"info", "Nowhere.vst3"}, {homeSetting});
  EXPECT_EQ(missing.code, 3);
  EXPECT_NE(missing.err.find("module \"Nowhere.vst3\": not found (looked in the current folder, " +
                             (home / ".vst3").string() + ", /usr/lib/vst3, /usr/local/lib/vst3)"),
            std::string::npos)
      << missing.err;
}

}  // namespace
}  // namespace kestle::host_tool
