// The platform in the form the options ask for: the full screen on a
// terminal, or the line form on the standard streams.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/linux/linux.h"
#include "platform/program_info.h"

namespace mervo::platform {

// The line form: the console prints lines to standard output in the
// locale's characters and reads lines from standard input. A program that
// ends from its main flow (mervo) reads its input in blocks and hands what
// it read ahead to the programs it starts; the others (those it starts)
// read never more than the line they ask for, so that the lines after it
// stay for mervo. The speaker is silent; the programs it starts get
// "--plain". A signal to end wakes a read as it wakes the screen's key
// read; an output whose reader went away counts as a hang-up, any other
// failure of it throws OutputFailed from the next read. The programs it
// starts learn of a failed output, a reader gone among them, only from the
// console's finishOutput.
std::unique_ptr<LinuxPlatform> makePlainPlatform(SignalHandling handling,
                                                 std::optional<std::uint32_t> seed = std::nullopt);

// Safe in a signal handler: a write of the line form's output that waits
// goes on into /dev/null.
void detachPlainOutput();

// The one choice between the two forms.
std::unique_ptr<LinuxPlatform> makePlatform(SignalHandling handling, const StartOptions& options);

}  // namespace mervo::platform
