// The real services on a Linux terminal.
#pragma once

#include <memory>

#include "platform/services.h"

namespace mervo::platform {

// Owns the real implementation of every service. Constructing it takes over
// the terminal (curses, code page 437 through our own table); endProcess and
// the destructor give it back.
class LinuxPlatform {
 public:
  virtual ~LinuxPlatform() = default;
  virtual Services& services() = 0;
};

std::unique_ptr<LinuxPlatform> makeLinuxPlatform();

}  // namespace mervo::platform
