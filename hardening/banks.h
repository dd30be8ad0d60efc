#pragma once
// Small question banks for the runs of the whole trainer: each a folder with its QWEST.DBF and
// pictures, covering the kinds of table a session meets.

#include <filesystem>
#include <string>
#include <vector>

namespace trenazher::hardening {

struct Bank {
  std::string name;
  std::filesystem::path folder;
};

// Writes the banks under `root` (made if missing): mixed (two and three variants, a blank PICT,
// a missing picture, a blank RNQ), pictures (a good and a cut-short question picture), one
// record, an empty table, twelve records, no table at all, a table without RNQ.
std::vector<Bank> writeBanks(const std::filesystem::path& root);

// A question picture for the 640 x 350 mode: `width` bytes by `height` rows in every bit plane;
// `cutAt` bytes of it when not negative.
std::string questionPicture(int width, int height, int cutAt = -1);

}  // namespace trenazher::hardening
