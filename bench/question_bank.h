#pragma once
// A large question bank for the bank tool's benchmarks: every session field at the widths a
// real bank uses, Russian texts of varying length with the commas, quotes and line breaks that
// CSV must quote, written by the import's own table writer.

#include <filesystem>

namespace trenazher::bench {

inline constexpr int kBankRecords = 100'000;

// Writes the table (about 79 MB for 100 000 records) and the 100 question pictures that a
// quarter of its records name, beside it; false when they cannot be written.
bool writeQuestionBank(const std::filesystem::path& path, int records = kBankRecords);

}  // namespace trenazher::bench
