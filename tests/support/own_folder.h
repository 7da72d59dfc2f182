// A folder of the test's own, made afresh under /tmp (which every user of
// the tests may enter) and removed with everything in it at the end, so
// that two runs of the tests never write the same file.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace mervo::testing {

class OwnFolder {
 public:
  explicit OwnFolder(const std::string& prefix = "/tmp/mervo-test-") {
    std::string name = prefix + "XXXXXX";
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
