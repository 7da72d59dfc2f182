// The record syntax every data file shares: one record a line ended by CR LF,
// fields separated by single commas, texts between double quotes, numbers in
// the decimal form of number.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace mervo::records {

// The longest text field a file of this system holds: a file is read no
// further than records of such fields can fill its table.
constexpr std::size_t kLongestField = 1024;
constexpr std::size_t readLimit(int records, int fields) {
  return static_cast<std::size_t>(records) *
         (static_cast<std::size_t>(fields) * (kLongestField + 3) + 2);
}

// What a loader could not take in from a file.
struct LoadReport {
  int error = 0;            // of a failed open or read; ENOENT is no file at all
  bool notRegular = false;  // a folder, pipe, device or socket: never read
  bool partial = false;     // read, but not all it holds was taken in
};

// Reads fields one after the other; a line end separates fields as a comma
// does. A field that cannot be read (end of the data) answers false and
// leaves its target unchanged. Whatever does not read cleanly (a number that
// is not one, a record that does not end where its line ends, text after a
// closing quote) is read as before and marks the data as damaged.
class RecordReader {
 public:
  explicit RecordReader(std::string data) : data_(std::move(data)) {}
  // Nothing to read when the file could not be opened.
  explicit RecordReader(std::optional<std::string> data) : data_(data.value_or(std::string())) {}
  explicit RecordReader(platform::FileContents contents);

  bool readText(std::string& target);
  bool readNumber(float& target);
  // Reads one record: one field into each target in turn, texts and numbers
  // by their type, and stops at the first that cannot be read; true when all
  // were.
  template <class... Targets>
  bool readFields(Targets&... targets) {
    constexpr std::size_t fields = sizeof...(Targets);
    std::size_t done = 0;
    const bool all = ((readField(targets) && recordPart(++done == fields)) && ...);
    return all;
  }
  bool atEnd() const;
  bool damaged() const { return damaged_; }
  // What the reads so far left out: a failed read, a record that did not read
  // cleanly, and when the reading is over, everything after it.
  LoadReport report(bool readingOver = true) const;

 private:
  bool readField(std::string& target) { return readText(target); }
  bool readField(float& target) { return readNumber(target); }
  // Checks how the field just read ended: the last of a record at a line
  // end, the others at a comma. Always true: a misfit only marks damage.
  bool recordPart(bool last);
  // The raw field at the cursor, quotes removed; false at the end.
  bool nextField(std::string& field, bool& quoted);

  enum class Ended { comma, line, data };
  std::string data_;
  std::size_t pos_ = 0;
  Ended ended_ = Ended::data;
  bool damaged_ = false;
  int error_ = 0;
  bool notRegular_ = false;
  bool cut_ = false;
};

// Builds a file's contents record by record.
class RecordWriter {
 public:
  // A double quote inside a text would end the field early on reading and
  // shift every field after it, so it is written as an apostrophe.
  RecordWriter& text(std::string_view value);
  RecordWriter& number(float value);
  RecordWriter& endRecord();
  const std::string& data() const { return data_; }
  // Writes the contents to the named file (whole, through a temporary file).
  platform::FileResult writeTo(platform::Files& files, const std::string& name,
                               platform::FileAccess access = platform::FileAccess::shared) const {
    return files.write(name, data_, access);
  }

 private:
  void separate();
  std::string data_;
  bool fieldInRecord_ = false;
};

}  // namespace mervo::records
