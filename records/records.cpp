/*
 * Turns file text into fields and fields into file text. nextField moves the cursor over one raw
 * field and notes in ended_ what stopped it; readText and readNumber store the field, and
 * recordPart compares ended_ with the field's place in the record. Damage does not stop the
 * reading: it sets damaged_, which stays set and comes out in report.
 */
#include "records/records.h"

#include "records/number.h"

namespace mervo::records {

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

RecordReader::RecordReader(platform::FileContents contents)
    : data_(std::move(contents.data).value_or(std::string())),
      error_(contents.error),
      notRegular_(contents.notRegular),
      cut_(contents.cut) {}

LoadReport RecordReader::report(bool readingOver) const {
  // Data after the cursor counts as left out only when the caller has finished; between two
  // records it is merely still to be read.
  return {error_, notRegular_, cut_ || damaged_ || (readingOver && !atEnd())};
}

bool RecordReader::recordPart(bool last) {
  // Two targets on the line "a",5 end at a comma and at a line end, which is clean. A third field
  // on that line makes the second end at a comma, and that marks damage.
  if (last ? ended_ == Ended::comma : ended_ != Ended::comma) damaged_ = true;
  return true;
}

bool RecordReader::atEnd() const {
  std::size_t p = pos_;
  while (p < data_.size() && (data_[p] == ' ' || isLineEnd(data_[p]))) ++p;
  return p >= data_.size();
}

bool RecordReader::nextField(std::string& field, bool& quoted) {
  std::size_t p = pos_;
  // Leading spaces, and line ends before a field begins, belong to nothing.
  while (p < data_.size() && (data_[p] == ' ' || data_[p] == '\t' || isLineEnd(data_[p]))) ++p;
  if (p >= data_.size()) {
    pos_ = p;
    return false;
  }
  field.clear();
  quoted = data_[p] == '"';
  if (quoted) {
    std::size_t close = data_.find('"', p + 1);
    // An unclosed quote takes the whole rest of the data as its field, commas and line ends
    // included.
    if (close == std::string::npos) {
      close = data_.size();
      damaged_ = true;
    }
    field.assign(data_, p + 1, close - p - 1);
    p = close < data_.size() ? close + 1 : close;
    // Whatever stands between the closing quote and the separator is dropped.
    const std::size_t dropped = p;
    while (p < data_.size() && data_[p] != ',' && !isLineEnd(data_[p])) ++p;
    if (p != dropped) damaged_ = true;
  } else {
    std::size_t start = p;
    while (p < data_.size() && data_[p] != ',' && !isLineEnd(data_[p])) ++p;
    field.assign(data_, start, p - start);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
  }
  // Noted before the cursor steps over the separator, while data_[p] still shows which one it was.
  ended_ = p >= data_.size() ? Ended::data : data_[p] == ',' ? Ended::comma : Ended::line;
  if (p < data_.size()) {
    if (data_[p] == ',') {
      ++p;
    } else {  // CR LF, or a lone LF
      if (data_[p] == '\r') ++p;
      if (p < data_.size() && data_[p] == '\n') ++p;
    }
  }
  pos_ = p;
  return true;
}

bool RecordReader::readText(std::string& target) {
  std::string field;
  bool quoted;
  if (!nextField(field, quoted)) return false;
  target = field;
  return true;
}

bool RecordReader::readNumber(float& target) {
  std::string field;
  bool quoted;
  if (!nextField(field, quoted)) return false;
  // A number ends at the first space; what cannot be read as one is 0.
  auto space = field.find(' ');
  // An unquoted 12 3 is read as 12 and marks damage.
  if (space != std::string::npos) {
    field.resize(space);
    damaged_ = true;
  }
  float v = 0;
  if (!parseNumber(field, v)) damaged_ = true;
  // Text that is no number still overwrites the target, with 0 for "abc"; only the end of the data
  // leaves it alone.
  target = v;
  return true;
}

void RecordWriter::separate() {
  // The comma goes before a field, not after it, so a record never ends in one.
  if (fieldInRecord_) data_.push_back(',');
  fieldInRecord_ = true;
}

RecordWriter& RecordWriter::text(std::string_view value) {
  separate();
  data_.push_back('"');
  for (char c : value) data_.push_back(c == '"' ? '\'' : c);
  data_.push_back('"');
  return *this;
}

RecordWriter& RecordWriter::number(float value) {
  separate();
  data_ += formatNumber(value);
  return *this;
}

RecordWriter& RecordWriter::endRecord() {
  data_ += "\r\n";
  fieldInRecord_ = false;
  return *this;
}

}  // namespace mervo::records
