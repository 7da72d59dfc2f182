// Files and the file search, both confined to the current folder.
#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/linux.h"

namespace mervo::platform {

namespace {

// Names the descriptor of the folder lock that a program started by its
// holder inherits.
constexpr const char* kLockFdVariable = "MERVO_LOCK_FD";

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

// Temporary files are hidden and carry the writer's pid, so a later run can
// tell those left by a process that died during a save.
constexpr std::string_view kTemporaryMark = ".mervo-tmp-";

// Opens a fresh temporary file next to name; -1 (errno set) when none can be
// made.
int openTemporary(const std::string& name, mode_t mode, std::string& path) {
  const std::string stem = "." + name + std::string(kTemporaryMark) + std::to_string(getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The pid in a temporary file's name, or 0 when the name is not one.
pid_t temporaryOwner(const std::string& name) {
  const std::size_t mark = name.find(kTemporaryMark);
  if (name.empty() || name.front() != '.' || mark == std::string::npos) return 0;
  std::size_t i = mark + kTemporaryMark.size();
  long pid = 0;
  std::size_t digits = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 9; ++i, ++digits)
    pid = pid * 10 + (name[i] - '0');
  if (digits == 0 || (i < name.size() && name[i] != '-')) return 0;
  return static_cast<pid_t>(pid);
}

// True when a path part is "..": such a pattern could leave the folder.
bool climbsOut(const std::string& pattern) {
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t end = pattern.find('/', start);
    if (end == std::string::npos) end = pattern.size();
    if (pattern.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool FolderFiles::plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

namespace {

// The rename or link just made survives a crash once the folder is on disk.
void syncFolder() {
  int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// A file that stays as it is: its owner made it read-only (which binds root
// too), or its user may not write it, or may not read it, so that it may hold
// what could not be loaded. A missing file is not held.
bool heldAsItIs(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  return !(st.st_mode & S_IWUSR) || ::access(name.c_str(), W_OK) != 0 ||
         ::access(name.c_str(), R_OK) != 0;
}

// Opens a regular file for reading without waiting: a pipe without a writer
// or a device never blocks the open, and is refused before any read.
int openRegular(const std::string& name, FileContents& out) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    out.notRegular = true;
    return -1;
  }
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    out.error = errno;
    return -1;
  }
  // The name may have changed between the two looks.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.notRegular = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

// Copies the open file into a fresh descriptor; false (errno set) on failure.
bool copyAll(int from, int to) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(from, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    if (!writeAll(to, std::string_view(buf, static_cast<std::size_t>(n)))) return false;
  }
}

// A copy of name through a temporary file, put in place under keptAs only if
// nothing has that name: for a file system without hard links.
FileResult copyAside(const std::string& name, const std::string& keptAs) {
  FileContents found;
  int from = openRegular(name, found);
  if (from < 0) return {found.notRegular ? EPERM : found.error};
  struct stat st {};
  ::fstat(from, &st);
  std::string temporary;
  int to = openTemporary(keptAs, st.st_mode & 0777, temporary);
  if (to < 0) {
    const int error = errno;
    ::close(from);
    return {error};
  }
  int error = 0;
  if (!copyAll(from, to)) error = errno;
  if (!error && ::fsync(to) != 0) error = errno;
  if (::close(to) != 0 && !error) error = errno;
  ::close(from);
  if (!error &&
      ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, keptAs.c_str(), RENAME_NOREPLACE) != 0) {
    error = errno;
    // Only the folder lock keeps others out where the flag is not known.
    if ((error == EINVAL || error == ENOSYS) && ::access(keptAs.c_str(), F_OK) != 0)
      error = ::rename(temporary.c_str(), keptAs.c_str()) == 0 ? 0 : errno;
  }
  if (error) ::unlink(temporary.c_str());
  return {error};
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

FileContents FolderFiles::readUpTo(const std::string& name, std::size_t limit) {
  FileContents out;
  if (!plainName(name)) {
    out.error = EINVAL;
    return out;
  }
  int fd = openRegular(name, out);
  if (fd < 0) return out;
  std::string data;
  char buf[65536];
  // One byte past the limit tells a file cut short from one that fits.
  while (data.size() <= limit) {
    const std::size_t want = std::min(sizeof buf, limit + 1 - data.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = errno;
      ::close(fd);
      return out;
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (data.size() > limit) {
    data.resize(limit);
    out.cut = true;
  }
  out.data = std::move(data);
  return out;
}

FileResult FolderFiles::write(const std::string& name, std::string_view data, FileAccess access) {
  if (!plainName(name)) return {EINVAL};
  if (heldAsItIs(name)) return {EACCES};
  struct stat old {};
  const bool replacing = ::stat(name.c_str(), &old) == 0;

  std::string temporary;
  const mode_t mode = access == FileAccess::ownerOnly ? 0600 : 0666;
  int fd = openTemporary(name, mode, temporary);
  if (fd < 0) return {errno};
  int error = 0;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  if (!error && !writeAll(fd, data)) error = errno;
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), name.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return {error};
  }
  syncFolder();
  return {};
}

FileResult FolderFiles::remove(const std::string& name) {
  if (!plainName(name)) return {EINVAL};
  if (heldAsItIs(name)) return {EACCES};
  if (::unlink(name.c_str()) != 0) return {errno};
  syncFolder();
  return {};
}

FileResult FolderFiles::keepAside(const std::string& name, std::string& keptAs) {
  if (!plainName(name)) return {EINVAL};
  for (int n = 0; n < 1000; ++n) {
    keptAs = name + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
    if (keptAs.size() > NAME_MAX) return {ENAMETOOLONG};
    // A second link to the same file costs nothing and cannot be half made.
    if (::link(name.c_str(), keptAs.c_str()) == 0) {
      syncFolder();
      return {};
    }
    const int error = errno;
    if (error == EEXIST) {
      if (sameFile(name, keptAs)) return {};  // kept by an earlier run
      continue;
    }
    if (error != EPERM && error != EMLINK && error != ENOTSUP && error != EOPNOTSUPP)
      return {error};
    const FileResult copied = copyAside(name, keptAs);
    if (copied.error == EEXIST) continue;
    if (copied) syncFolder();
    return copied;
  }
  return {EEXIST};
}

void removeStaleTemporaries() {
  DIR* dir = ::opendir(".");
  if (!dir) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const pid_t owner = temporaryOwner(name);
    if (owner > 0 && owner != getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
      stale.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : stale) ::unlink(name.c_str());
}

namespace {

// Answered by openLockFile for an entry that is there but no regular file.
constexpr int kNotRegular = -2;

// Opens the lock file as a regular file, never through a symbolic link and
// never waiting on a FIFO: its descriptor, kNotRegular, or -1 with errno
// set. One we may not write can still be locked through a descriptor for
// reading.
int openLockFile() {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(kFolderLockFile, O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    const int createError = errno;
    fd = ::open(kFolderLockFile, O_RDONLY | kFlags);
    if (fd < 0 && errno == ENOENT) errno = createError;
  }
  if (fd < 0) return errno == ELOOP || errno == EISDIR || errno == ENXIO ? kNotRegular : -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kNotRegular;
  }
  return fd;
}

// The lock this process took, and whether it made the lock file for it.
int gHeldLockFd = -1;
bool gMadeLockFile = false;

// Whether the descriptor is the file the lock file's name stands for now:
// a lock on a file that was removed or replaced keeps nobody out.
bool isLockFileNow(int fd) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(kFolderLockFile, &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

FolderLock lockDataFolderOnce(std::string* problem);

}  // namespace

FolderLock lockDataFolder(std::string* problem) {
  // A lock file removed (removeMadeLockFile) or replaced between the open
  // and the lock is opened again.
  for (int tries = 1;; ++tries) {
    struct stat st {};
    const bool existed = ::lstat(kFolderLockFile, &st) == 0 || errno != ENOENT;
    const FolderLock lock = lockDataFolderOnce(problem);
    if (lock != FolderLock::held) return lock;
    if (isLockFileNow(gHeldLockFd) || tries == 100) {
      gMadeLockFile = !existed;
      return lock;
    }
    ::flock(gHeldLockFd, LOCK_UN);
    ::close(gHeldLockFd);
    gHeldLockFd = -1;
    ::unsetenv(kLockFdVariable);
  }
}

void removeMadeLockFile() {
  // Removed while it is still held, so that no other process holds it.
  if (gHeldLockFd >= 0 && gMadeLockFile && isLockFileNow(gHeldLockFd)) ::unlink(kFolderLockFile);
}

namespace {

FolderLock lockDataFolderOnce(std::string* problem) {
  auto refuse = [problem](const std::string& why) {
    if (problem)
      *problem = "cannot lock this folder (" + FolderSearch().currentDirectory() + "): " + why;
    return FolderLock::refused;
  };
  const int fd = openLockFile();
  if (fd == kNotRegular) return refuse(std::string(kFolderLockFile) + " is not a regular file");
  if (fd < 0) {
    const int error = errno;
    struct stat st {};
    // Nothing can be created here, so nothing can be overwritten either.
    if ((error == EACCES || error == EPERM || error == EROFS) &&
        ::lstat(kFolderLockFile, &st) != 0 && errno == ENOENT)
      return FolderLock::unavailable;
    return refuse(std::string(kFolderLockFile) + ": " + std::strerror(error));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Kept open, and open in the programs this one starts, for the whole run.
    ::fcntl(fd, F_SETFD, 0);
    ::setenv(kLockFdVariable, std::to_string(fd).c_str(), 1);
    gHeldLockFd = fd;
    return FolderLock::held;
  }
  const int error = errno;
  FolderLock result = FolderLock::busy;
  if (error != EWOULDBLOCK) {
    result = refuse(std::string(kFolderLockFile) + ": " + std::strerror(error));
  } else if (const char* passed = std::getenv(kLockFdVariable)) {
    // Started by the holder: the descriptor it passed on is this very lock.
    const int inheritedFd = std::atoi(passed);
    struct stat mine {
    }, theirs{};
    if (inheritedFd >= 0 && ::fstat(fd, &mine) == 0 && ::fstat(inheritedFd, &theirs) == 0 &&
        mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino &&
        ::flock(inheritedFd, LOCK_EX | LOCK_NB) == 0)
      result = FolderLock::inherited;
  }
  ::close(fd);
  return result;
}

}  // namespace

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
      struct stat st {};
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
    if (errno != ERANGE) return std::string();
    buf.resize(buf.size() * 2);
  }
}

std::uint64_t FolderSearch::freeBytes() {
  struct statvfs v {};
  if (::statvfs(".", &v) != 0) return 0;
  return static_cast<std::uint64_t>(v.f_bavail) * v.f_frsize;
}

}  // namespace mervo::platform
