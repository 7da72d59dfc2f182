// The record syntax every data file shares: one record a line ended by CR LF,
// fields separated by single commas, texts between double quotes, numbers in
// the decimal form of number.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace mervo::memory {

// Reads fields one after the other; a line end separates fields as a comma
// does. A field that cannot be read (end of the data) answers false and
// leaves its target unchanged.
class RecordReader {
 public:
  explicit RecordReader(std::string data) : data_(std::move(data)) {}
  // Nothing to read when the file could not be opened.
  explicit RecordReader(std::optional<std::string> data)
      : data_(data.value_or(std::string())) {}

  bool readText(std::string& target);
  bool readNumber(float& target);
  // Reads one field into each target in turn, texts and numbers by their
  // type, and stops at the first that cannot be read; true when all were.
  template <class... Targets>
  bool readFields(Targets&... targets) {
    return (readField(targets) && ...);
  }
  bool atEnd() const;

 private:
  bool readField(std::string& target) { return readText(target); }
  bool readField(float& target) { return readNumber(target); }
  // The raw field at the cursor, quotes removed; false at the end.
  bool nextField(std::string& field, bool& quoted);

  std::string data_;
  std::size_t pos_ = 0;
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

}  // namespace mervo::memory
