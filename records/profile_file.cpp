#include "records/profile_file.h"

#include "records/records.h"

namespace mervo::memory {

LoadReport loadProfile(platform::Files& files, BotProfile& p) {
  RecordReader in(files.readUpTo(kProfileFile, readLimit(1, 6)));
  in.readFields(p.botName, p.botAge, p.masterName, p.masterAge, p.reservedNumber, p.score);
  return in.report();
}

platform::FileResult writeProfile(platform::Files& files, const BotProfile& p) {
  RecordWriter out;
  out.text(p.botName)
      .number(p.botAge)
      .text(p.masterName)
      .number(p.masterAge)
      .number(p.reservedNumber)
      .number(p.score)
      .endRecord();
  return out.writeTo(files, kProfileFile);
}

void readModeWord(platform::Files& files, std::string& target) {
  RecordReader in(files.readUpTo(kModeFile, readLimit(1, 1)));
  in.readText(target);
}

platform::FileResult writeModeWord(platform::Files& files, std::string_view mode) {
  RecordWriter out;
  out.text(mode).endRecord();
  return out.writeTo(files, kModeFile);
}

}  // namespace mervo::memory
