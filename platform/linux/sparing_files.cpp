/*
 * Stands in front of files_ and spares it reads and writes whose outcome is already known. The
 * bytes of a complete read or a successful write are kept with the file's identity, size and
 * times, and a later call trusts them only while a fresh look at the file shows the same. Whatever
 * fails or comes back cut makes the name forgotten, so the next call goes to files_ again.
 */
#include <sys/stat.h>

#include "platform/linux/linux.h"

namespace mervo::platform {

namespace {

// The file as it stands, without its bytes; nullopt when there is none.
std::optional<SparingFiles::Known> standing(const std::string& name) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link is never remembered, nor is a directory or
  // device.
  if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  SparingFiles::Known k;
  k.device = st.st_dev;
  k.inode = st.st_ino;
  k.size = static_cast<std::uint64_t>(st.st_size);
  k.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  k.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return k;
}

// Whether the file stands as it stood when its bytes were known.
bool untouched(const std::string& name, const SparingFiles::Known& known) {
  const std::optional<SparingFiles::Known> now = standing(name);
  return now && now->device == known.device && now->inode == known.inode &&
         now->size == known.size && now->modified == known.modified &&
         now->changed == known.changed;
}

}  // namespace

void SparingFiles::remember(const std::string& name, std::string data, bool written) {
  std::optional<Known> now = standing(name);
  // A size that differs from the bytes just handled means that the file has changed since, so they
  // cannot be vouched for.
  if (!now || now->size != data.size()) {
    known_.erase(name);
    return;
  }
  now->data = std::move(data);
  now->written = written;
  known_[name] = std::move(*now);
}

FileContents SparingFiles::readUpTo(const std::string& name, std::size_t limit) {
  if (auto it = known_.find(name);
      it != known_.end() && it->second.data.size() <= limit && untouched(name, it->second))
    return FileContents{.data = it->second.data};
  FileContents contents = files_.readUpTo(name, limit);
  if (contents.data && !contents.cut)
    remember(name, *contents.data, false);
  else
    known_.erase(name);
  return contents;
}

FileResult SparingFiles::write(const std::string& name, std::string_view data, FileAccess access) {
  if (auto it = known_.find(name);
      it != known_.end() && it->second.data == data && untouched(name, it->second)) {
    // The file already holds these bytes, so bytes known from a read now count as written too.
    it->second.written = true;
    return FileResult{};
  }
  const FileResult result = files_.write(name, data, access);
  if (result)
    remember(name, std::string(data), true);
  else
    known_.erase(name);
  return result;
}

bool SparingFiles::untouchedSinceWritten(const std::string& name) {
  const auto it = known_.find(name);
  return it != known_.end() && it->second.written && untouched(name, it->second);
}

FileResult SparingFiles::remove(const std::string& name) {
  // Forgotten first, so even a failed removal leaves nothing remembered.
  known_.erase(name);
  return files_.remove(name);
}

}  // namespace mervo::platform
