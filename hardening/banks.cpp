/*
 * Writes small question tables and picture files to disk as input for runs of the trainer.
 * writeBanks makes a folder for each case, fills most of them with questions built by the helpers
 * here, and returns the names and folders in the order they were made. The picture bytes come from
 * questionPicture, whole or cut short.
 */
#include "hardening/banks.h"

#include <fstream>

#include "testing/fixture_bank.h"

namespace trenazher::hardening {
namespace {

using testing::Question;

Question question(const std::string& text, int variants, const std::string& rnq,
                  const std::string& pict = "") {
  Question q;
  q.q1 = text;
  q.q2 = "Вторая строка вопроса";
  q.v11 = "1. Первый";
  q.v21 = "2. Второй";
  if (variants == 3) q.v31 = "3. Третий";
  q.a1 = "Пояснение к ответу";
  q.a5 = "Последняя строка пояснения";
  q.pict = pict;
  q.rnq = rnq;
  return q;
}

std::vector<Question> numbered(int count) {
  std::vector<Question> questions;
  for (int i = 1; i <= count; ++i) {
    // Variants alternate between 3 and 2 while the RNQ values go round 2, 3, 1: question 1 has
    // three variants and RNQ 2.
    questions.push_back(
        question("Вопрос номер " + std::to_string(i), 2 + i % 2, std::to_string(1 + i % 3)));
  }
  return questions;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

std::string questionPicture(int width, int height, int cutAt) {
  std::string bytes = "CGr";
  bytes += '\x04';
  bytes += '\0';
  bytes += static_cast<char>(width);
  // Low byte first: a height of 350 is written as 0x5E, 0x01.
  bytes += static_cast<char>(height & 0xFF);
  bytes += static_cast<char>(height >> 8);
  for (int plane = 0; plane < 4; ++plane) {
    for (int row = 0; row < height; ++row) {
      // A row takes two bytes whatever its width: 128 plus the width, then one pattern byte. The
      // width must stay below 128 for the sum to fit.
      bytes += static_cast<char>(128 + width);
      // The shift binds before the exclusive or: plane 1, row 3 gives 0x22 ^ 3 = 0x21.
      bytes += static_cast<char>(0x11 << plane ^ row);
    }
  }
  if (cutAt >= 0) bytes.resize(static_cast<std::size_t>(cutAt));
  return bytes;
}

std::vector<Bank> writeBanks(const std::filesystem::path& root) {
  std::vector<Bank> banks;
  // Registers the bank as soon as its folder exists, so a bank is returned even when no table is
  // written into it.
  auto add = [&](const std::string& name) {
    auto folder = root / name;
    std::filesystem::create_directories(folder);
    banks.push_back({name, folder});
    return folder;
  };

  testing::writeBank(add("mixed"), {question("Сколько будет 2 + 2?", 2, "2"),
                                    question("Какой цвет у неба?", 3, "3", "q2.pic"),
                                    question("Вопрос без ответа", 2, "")});
  const auto pictures = add("pictures");
  testing::writeBank(pictures, {question("Что на рисунке?", 3, "1", "q.pic"),
                                question("А на этом?", 2, "2", "cut.pic"),
                                question("Здесь рисунка нет", 2, "1", "none.pic")});
  writeFile(pictures / "q.pic", questionPicture(8, 20));
  // The whole picture is 8 + 4 * 20 * 2 = 168 bytes; 50 of them end after the first row of the
  // second plane.
  writeFile(pictures / "cut.pic", questionPicture(8, 20, 50));
  testing::writeBank(add("one"), {question("Единственный вопрос", 3, "3")});
  testing::writeBank(add("empty"), {});
  testing::writeBank(add("twelve"), numbered(12));
  add("no-table");
  testing::writeBank(add("no-field"), numbered(2), "RNQ");
  return banks;
}

}  // namespace trenazher::hardening
