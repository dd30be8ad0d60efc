#pragma once
// A fresh, empty folder for one test under the system's temporary folder, removed with all it
// holds when the object goes.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace trenazher::testing {

// `name` as one folder's name: a parameterised test's name holds a '/', which would make a
// folder in a folder, the outer one left behind when the inner one is removed.
inline std::string folderName(std::string name) {
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("trenazher-test-" + name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace trenazher::testing
