/*
 * Carries the profile and the mode word between their files and memory by way of RecordReader and
 * RecordWriter. Reading takes a size-limited file and fills the caller's values field by field;
 * writing builds the whole record in memory and hands it over in one call. readFieldsOf and
 * writeProfile name the six fields in the same order and must change together, because the record
 * holds no field names.
 */
#include "records/profile_file.h"

#include <cerrno>

#include "records/records.h"

namespace mervo::records {

namespace {

// 6 * (1024 + 3) + 2 = 6164 bytes: six longest fields with two quotes and a comma each, then CR
// LF.
constexpr std::size_t kProfileLimit = readLimit(1, 6);

bool usableName(const std::string& name) { return !name.empty() && name.size() <= kLongestField; }

LoadReport readFieldsOf(platform::FileContents contents, BotProfile& p) {
  RecordReader in(std::move(contents));
  in.readFields(p.botName, p.botAge, p.masterName, p.masterAge, p.reservedNumber, p.score);
  return in.report();
}

}  // namespace

bool usableProfile(const BotProfile& p) {
  return usableName(p.botName) && usableName(p.masterName);
}

LoadReport loadProfile(platform::Files& files, BotProfile& p) {
  return readFieldsOf(files.readUpTo(kProfileFile, kProfileLimit), p);
}

ProfileLoad readProfile(platform::Files& files) {
  ProfileLoad load;
  platform::FileContents contents = files.readUpTo(kProfileFile, kProfileLimit);
  // Has to come before contents is moved into the reader below. An empty file counts as blank; a
  // result without data does not.
  load.blank = contents.data && contents.data->find_first_not_of(" \t\r\n") == std::string::npos;
  load.report = readFieldsOf(std::move(contents), load.profile);
  load.usable = usableProfile(load.profile);
  return load;
}

bool reloadProfile(platform::Files& files, BotProfile& profile) {
  ProfileLoad load = readProfile(files);
  if (!load.usable) return false;
  // The caller's profile is first touched here, so a half-read record cannot mix with the old
  // values.
  profile = std::move(load.profile);
  return true;
}

platform::FileResult writeProfile(platform::Files& files, const BotProfile& p) {
  if (!usableProfile(p)) return {EINVAL};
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

}  // namespace mervo::records
