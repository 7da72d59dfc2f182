// A folder of the test's own under the system's temporary folder, made
// afresh and removed with everything in it at the end, so that two runs of
// the tests never write the same file.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace mervo::testing {

class OwnFolder {
 public:
  OwnFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "mervo-test-XXXXXX").string();
    if (::mkdtemp(name.data()) != nullptr) path_ = name;
  }
  ~OwnFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

  // Empty if no folder could be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace mervo::testing
