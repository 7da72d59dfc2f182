// kavi, the companion screens program: started by mervo with the mode word
// in kavi.cfg.
#include "companion/companion.h"
#include "platform/linux/linux.h"
#include "platform/linux/plain.h"
#include "platform/program_info.h"

int main(int argc, char** argv) {
  using namespace mervo::platform;
  openStandardStreams();
  const StartOptions options = startProgram(Program::companion, argc, argv);
  auto platform = makePlatform(SignalHandling::endAtOnce, options);
  const int status = mervo::companionMain(platform->services());
  exitingProcess().endProcess(status);
}
