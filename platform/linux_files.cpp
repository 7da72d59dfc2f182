// Files and the file search, both confined to the current folder.
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/linux.h"

namespace mervo::platform {

namespace {

// Sends every byte or fails. write may accept only part of the data, so the loop drops the
// accepted front and goes on: of 10 bytes, 4 taken leaves 6 for the next call. Empty data succeeds
// without a call.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Opens a fresh temporary file next to name; -1 when none can be made.
int openTemporary(const std::string& name, std::string& path) {
  // For name "a" and process 42 the tries are a.tmp42, a.tmp42-1 and so on up to a.tmp42-99.
  const std::string stem = name + ".tmp" + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    // O_EXCL refuses a path that already exists, so a leftover temporary is never overwritten.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// True when a path part is "..": such a pattern could leave the folder.
bool climbsOut(const std::string& pattern) {
  std::size_t start = 0;
  // In "a/.." the parts are 0 to 1 and 2 to 4. After the last part start becomes size + 1, which
  // ends the loop.
  while (start <= pattern.size()) {
    std::size_t end = pattern.find('/', start);
    if (end == std::string::npos) end = pattern.size();
    if (pattern.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// A NUL inside the name would cut c_str() short, and the system would act on a different file than
// the one asked for.
bool FolderFiles::plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::string> FolderFiles::read(const std::string& name) {
  if (!plainName(name)) return std::nullopt;
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      // A failure midway drops what was already read, so callers get the whole file or nothing.
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

// Readers see the old contents or the new, not a half-written file: the data goes to a temporary,
// reaches the disk through fsync, and only then is renamed over name. Renaming before the sync
// could leave an empty or short file after a crash.
bool FolderFiles::write(const std::string& name, std::string_view data) {
  if (!plainName(name)) return false;
  std::string temporary;
  int fd = openTemporary(name, temporary);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when writing failed.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temporary.c_str(), name.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself survives a crash once the folder is on disk too.
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool FolderFiles::remove(const std::string& name) {
  return plainName(name) && ::unlink(name.c_str()) == 0;
}

std::vector<DirEntry> FolderSearch::list(const std::string& typed) {
  std::vector<DirEntry> entries;
  if (typed.find('\0') != std::string::npos) return entries;
  if (!typed.empty() && typed.front() == '/') return entries;
  if (climbsOut(typed)) return entries;
  std::string pattern = typed;
  if (pattern.empty() || pattern.back() == '/') pattern += "*";

  glob_t found{};
  if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc; ++i) {
      DirEntry e;
      e.name = found.gl_pathv[i];
      struct stat st{};
      // An entry that stat cannot reach, such as a dangling link, is still listed, with the
      // defaults of DirEntry.
      if (::stat(e.name.c_str(), &st) == 0) {
        e.isDirectory = S_ISDIR(st.st_mode);
        e.size = e.isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
        e.modified = st.st_mtime;
      }
      entries.push_back(std::move(e));
    }
  }
  ::globfree(&found);
  return entries;
}

std::string FolderSearch::currentDirectory() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    // ERANGE means the path did not fit, so the buffer doubles; any other error yields an empty
    // string.
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
}

std::uint64_t FolderSearch::freeBytes() {
  struct statvfs v{};
  if (::statvfs(".", &v) != 0) return 0;
  // The cast comes first so the product is computed in 64 bits: 1000 blocks of 4096 bytes give
  // 4096000.
  return static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize;
}

}  // namespace mervo::platform
