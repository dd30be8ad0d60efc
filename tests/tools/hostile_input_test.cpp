// Every program, run as its users run it, ends with a message and its documented status on
// input it cannot use: folders, devices and pipes where files belong, input built to exhaust
// the stack or the memory, and output that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace trenazher {
namespace {

namespace fs = std::filesystem;

const std::string kBin = TRENAZHER_BINARY_DIR;
const std::string kPicture = kBin + "/tools/picture/trenazher-picture";
const std::string kCall = kBin + "/tools/call/trenazher-call";
const std::string kFontImport = kBin + "/tools/font_import/trenazher-font-import";
const std::string kBank = kBin + "/tools/bank/trenazher-bank";
const std::string kTrainer = kBin + "/app/trenazher";

class HostileInput : public ::testing::Test {
 protected:
  fs::path folder =
      fs::temp_directory_path() / ("trenazher-hostile-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    // A question picture of mode index 4, one byte wide and one row high.
    write("q.pic", std::string("CGr\x04\x00\x01\x01\x00", 8) + std::string("\x81\x00", 2) +
                       std::string("\x81\x00", 2) + std::string("\x81\x00", 2) +
                       std::string("\x81\x00", 2));
    write("keys.txt", "wait 1\nkey Esc\nwait 1\nkey Esc\n");
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string path(const std::string& name) const { return (folder / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  // Runs `command` in the folder (as `sh -c` does, limits set with `ulimit` included), its
  // standard output going to `output`; the exit status, with standard error in `errors`.
  int run(const std::string& command, const std::string& output, std::string& errors) const {
    const std::string line = "cd '" + folder.string() + "' && (" + command + ") >" + output +
                             " 2>'" + path("stderr.txt") + "'";
    const int status = std::system(line.c_str());
    std::ifstream in(path("stderr.txt"));
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

struct HostileCase {
  const char* name;
  std::string command;
  const char* output;  // where standard output goes
  int status;
  const char* message;  // a part of the message on standard error
};

TEST_F(HostileInput, EveryProgramEndsWithAMessageAndItsStatus) {
  const std::string deepNesting = "'GBAR(" + std::string(100'000, '{') + ")'";
  const HostileCase cases[] = {
      {"PictureInfoOfAFolder", kPicture + " info sub", "/dev/null", 1, "sub: Is a directory"},
      {"PictureDecodeOfAFolder", kPicture + " decode sub -o out.png", "/dev/null", 1,
       "sub: Is a directory"},
      {"PictureInfoOfADevice", kPicture + " info /dev/zero", "/dev/null", 1,
       "/dev/zero: not a regular file"},
      {"PictureEncodeFromADevice", kPicture + " encode /dev/zero -o out.pic --kind screen",
       "/dev/null", 1, "/dev/zero: not a regular file"},
      {"PictureEncodeFromAPipe", kPicture + " encode fifo -o out.pic --kind question", "/dev/null",
       1, "fifo: not a regular file"},
      {"PictureInfoOnAFullDisk", kPicture + " info q.pic", "/dev/full", 1,
       "trenazher-picture: standard output: write error"},
      {"CallOnAFullDisk", kCall + " 'SETGRMODE(4)'", "/dev/full", 1,
       "trenazher-call: standard output: write error"},
      {"CallNestedTooDeeply", kCall + " " + deepNesting, "/dev/null", 2,
       "arrays nested deeper than 64"},
      {"FontImportOfADevice", kFontImport + " /dev/zero", "/dev/null", 1,
       "/dev/zero: not a regular file"},
      {"FontImportHelpOnAFullDisk", kFontImport + " --help", "/dev/full", 1,
       "trenazher-font-import: standard output: write error"},
      {"BankHelpOnAFullDisk", kBank + " --help", "/dev/full", 2,
       "trenazher-bank: standard output: write error"},
      {"TrainerHelpOnAFullDisk", kTrainer + " --help", "/dev/full", 1,
       "trenazher: standard output: write error"},
      {"TrainerScriptIsAFolder", kTrainer + " --headless --script sub", "/dev/null", 2,
       "sub: Is a directory"},
      {"TrainerTraceOnAFullDisk", kTrainer + " --headless --script keys.txt --trace /dev/full",
       "/dev/null", 1, "/dev/full: the trace could not be written in full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    EXPECT_EQ(run(c.command, c.output, errors), c.status) << errors.substr(0, 400);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors.substr(0, 400);
  }
}

// Terminal escapes in what a message quotes (a GIFT title, a field name, a file name) reach the
// terminal escaped, from every program: a title could otherwise set the window's title or the
// colours of everything after it.
TEST_F(HostileInput, MessagesEscapeTheControlBytesTheyQuote) {
  const std::string escape = "\x1B]0;PWNED\x07\x1B[31m";
  write("title.gift", "::" + escape + "::Q? {=a ~b ~c ~d}\n\n::ok::Q? {=a ~b}\n");
  write(escape + ".pic", "no picture");
  const struct {
    const char* name;
    std::string command;
  } cases[] = {
      {"GiftTitle", kBank + " import title.gift Q.DBF"},
      {"PictureFileName", kPicture + " info '" + escape + ".pic'"},
      {"MissingPicture", kPicture + " encode '" + escape + ".png' --kind question -o x.pic"},
      {"TrainerScriptName", kTrainer + " --headless --script '" + escape + "'"},
      {"TrainerOptionValue", kTrainer + " --adapter '" + escape + "'"},
      {"CallKeys", kCall + " --keys 'key " + escape + "' 'GYMAX()'"},
      {"FontFile", kFontImport + " '" + escape + "' out.h"},
      {"TableFieldName", kBank + " check T.DBF"},
      {"ScormStandard", kBank + " scorm --standard '" + escape + "' -o p.zip"},
  };
  // A table whose first field's name holds ESC, and whose type byte is no type, so that the
  // message names the field.
  std::string errors;
  write("bank.csv", "QWEST1,VAR11,VAR21,RNQ\r\nq,a,b,1\r\n");
  ASSERT_EQ(run(kBank + " import bank.csv T.DBF", "/dev/null", errors), 0) << errors;
  {
    std::fstream table(path("T.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    table.seekp(32);
    table.write("\x1B[31m", 5);
    table.seekp(32 + 11);
    table.put('\x01');
  }
  for (const auto& c : cases) {
    run(c.command, "/dev/null", errors);
    EXPECT_NE(errors, "") << c.name;
    EXPECT_EQ(errors.find('\x1B'), std::string::npos) << c.name << ": " << errors;
    EXPECT_EQ(errors.find('\x07'), std::string::npos) << c.name << ": " << errors;
    EXPECT_NE(errors.find("\\x1B"), std::string::npos) << c.name << ": " << errors;
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define TRENAZHER_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRENAZHER_UNDER_ASAN 1
#endif
#endif

// Memory that runs out ends the program with a message and its failure status, not an abort.
TEST_F(HostileInput, MemoryRunningOutEndsWithAMessage) {
#ifdef TRENAZHER_UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
  // A script just under the 16 MB a script may have, of one `type` line: its text, the text in
  // CP866 and its 15 million keys at two bytes each need some 80 MB more than a short script.
  write("long.txt", "type " + std::string(15'000'000, 'a') + "\n");
  const std::string limit = "ulimit -v 60000; ";
  std::string errors;
  // The same limit lets a small run through to the end of its script: what fails is the long
  // script's memory.
  ASSERT_EQ(run(limit + kTrainer + " --headless --script keys.txt", "/dev/null", errors), 3)
      << errors;
  EXPECT_EQ(run(limit + kTrainer + " --headless --script long.txt", "/dev/null", errors), 1);
  EXPECT_EQ(errors, "trenazher: out of memory\n");
  // trenazher-bank's 2 is for lost standard output; memory that runs out is 1 there too, and
  // nothing is written. A GIFT question of 15 MB is under the 16 MB a question may have.
  write("small.gift", "::a::Q? {=a ~b}\n");
  write("long.gift", "::t::" + std::string(15'000'000, 'a') + " {=a ~b}\n");
  ASSERT_EQ(run(limit + kBank + " import small.gift S.DBF", "/dev/null", errors), 0) << errors;
  EXPECT_EQ(run(limit + kBank + " import long.gift L.DBF", "/dev/null", errors), 1);
  EXPECT_EQ(errors, "trenazher-bank: out of memory\n");
  EXPECT_FALSE(fs::exists(folder / "L.DBF"));
#endif
}

}  // namespace
}  // namespace trenazher
