// The trenazher-bank program: exit statuses and where its messages go.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kProgram = std::string(TRENAZHER_BINARY_DIR) + "/tools/bank/trenazher-bank";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class BankProgram : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("bank_cli_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  static std::string slurp(const std::filesystem::path& path) {
    std::ostringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
  }

  // Runs the program in the test's folder.
  Outcome run(const std::string& arguments) {
    const std::string command = "cd '" + folder_.string() + "' && '" + kProgram + "' " + arguments +
                                " >stdout.txt 2>stderr.txt";
    const int status = std::system(command.c_str());
    Outcome result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(folder_ / "stdout.txt");
    result.err = slurp(folder_ / "stderr.txt");
    return result;
  }

  std::filesystem::path folder_;
};

const std::string kGoodBank =
    "QWEST1,QWEST2,VAR11,VAR12,VAR21,VAR22,VAR31,VAR32,ANSW1,ANSW2,ANSW3,ANSW4,ANSW5,PICT,RNQ\r\n"
    "Сколько будет 2 + 2?,,3,,4,,,,Четыре.,,,,,,2\r\n";

TEST_F(BankProgram, CheckExitsZeroOneOrTwo) {
  write("bank.csv", kGoodBank);
  write("tren.pic", std::string("\0\0\0\0\0\0\0\x01\0\0\x04\0", 12));
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  Outcome clean = run("check");  // QWEST.DBF in the current folder by default
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out, "QWEST.DBF: 1 record, 0 errors, 0 warnings\n");

  write("bad.csv", kGoodBank + "Вопрос,,да,,нет,,,,,,,,,,3\r\n");
  ASSERT_EQ(run("import bad.csv BAD.DBF").status, 0);
  Outcome faulty = run("check BAD.DBF");
  EXPECT_EQ(faulty.status, 1);
  EXPECT_EQ(faulty.out,
            "BAD.DBF: record 2: RNQ: 3, but the question has 2 variants\n"
            "BAD.DBF: 2 records, 1 error, 0 warnings\n");

  Outcome missing = run("check NONE.DBF");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "trenazher-bank: NONE.DBF: No such file or directory\n");
  write("TEXT.DBF", kGoodBank);
  EXPECT_EQ(run("check TEXT.DBF").err,
            "trenazher-bank: TEXT.DBF: not a dBASE table (first byte 0x51)\n");
}

TEST_F(BankProgram, ExportWritesToStandardOutput) {
  write("bank.csv", kGoodBank);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  Outcome csv = run("export QWEST.DBF");
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.substr(0, 18), "QWEST1:C:20,QWEST2");
  EXPECT_EQ(run("export --format json QWEST.DBF").out.substr(0, 13), "{\n  \"fields\":");
  Outcome missing = run("export NONE.DBF");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "trenazher-bank: NONE.DBF: No such file or directory\n");
}

TEST_F(BankProgram, ImportRefusesToOverwriteWithoutForce) {
  write("bank.csv", kGoodBank);
  ASSERT_EQ(run("import bank.csv QWEST.DBF").status, 0);
  Outcome again = run("import bank.csv QWEST.DBF");
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "trenazher-bank: QWEST.DBF: already exists; give --force to replace it\n");
  EXPECT_EQ(run("import --force bank.csv QWEST.DBF").status, 0);

  write("bank.txt", kGoodBank);
  EXPECT_EQ(
      run("import bank.txt OTHER.DBF").err,
      "trenazher-bank: bank.txt: the name ends neither in .csv nor in .json; give --format\n");
  EXPECT_EQ(run("import --format csv bank.txt OTHER.DBF").status, 0);
}

TEST_F(BankProgram, HelpAndUsageErrors) {
  for (const char* help : {"--help", "check --help", "export --help", "import --help"}) {
    Outcome shown = run(help);
    EXPECT_EQ(shown.status, 0) << help;
    EXPECT_NE(shown.out.find("Usage: trenazher-bank"), std::string::npos) << help;
  }
  EXPECT_NE(run("import --help").out.find("NAME[:TYPE[:LENGTH[:DECIMALS]]]"), std::string::npos);
  for (const char* wrong : {"", "frobnicate", "export", "export --format xml QWEST.DBF"}) {
    Outcome refused = run(wrong);
    EXPECT_EQ(refused.status, 2) << wrong;
    EXPECT_EQ(refused.err.rfind("trenazher-bank: ", 0), 0u) << wrong << ": " << refused.err;
  }
}

}  // namespace
