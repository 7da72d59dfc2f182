// mervo in plain mode as a whole program: the corpus piped through
// `mervo --plain --seed 1` in a fresh folder on the disk, under $TMPDIR or
// /tmp (or under /dev/shm, where no save waits for a disk). Reports lines a
// second with the whole input written at once, then the median and
// 99th-percentile time from writing one line to reading its reply, one line
// at a time over a pipe pair.
//
//   plain_bench [--lines N] [--shm] [--mervo PATH]
//     --lines N     N lines of the corpus (all of it by default)
//     --shm         the folder under /dev/shm
//     --mervo PATH  another build of mervo, to compare two side by side
#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int removeEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

bool inMemory = false;
std::string mervoPath = MERVO_BIN;

std::string freshFolder() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = inMemory ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
  std::string name = base + "/mervo-plain-bench-XXXXXX";
  if (!::mkdtemp(name.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::ofstream(name + "/botsetup", std::ios::binary) << "\"Tom\",3,\"ann\",30,0,0\r\n";
  return name;
}

struct Mervo {
  pid_t pid = -1;
  int in = -1, out = -1;
};

Mervo start(const std::string& folder) {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) std::exit(1);
  Mervo m;
  m.pid = ::fork();
  if (m.pid == 0) {
    ::dup2(in[0], 0), ::dup2(out[1], 1);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execl(mervoPath.c_str(), "mervo", "--plain", "--seed", "1", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]), ::close(out[1]);
  m.in = in[1], m.out = out[0];
  return m;
}

int finish(Mervo& m) {
  if (m.in >= 0) ::close(m.in);
  char buf[65536];
  while (::read(m.out, buf, sizeof buf) > 0) {
  }
  ::close(m.out);
  int status = 0;
  ::waitpid(m.pid, &status, 0);
  return status;
}

bool writeAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until `lines` more line feeds have come.
std::string buffered;
bool readLines(int fd, int lines) {
  for (;;) {
    std::size_t at = 0;
    int seen = 0;
    while (seen < lines && (at = buffered.find('\n', at)) != std::string::npos) ++seen, ++at;
    if (seen == lines) {
      buffered.erase(0, at);
      return true;
    }
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    buffered.append(buf, static_cast<std::size_t>(n));
  }
}

double throughput(const std::vector<std::string>& lines) {
  const std::string folder = freshFolder();
  Mervo m = start(folder);
  std::string input = "ann\n";
  for (const std::string& l : lines) input += l + "\n";
  const auto t0 = Clock::now();
  // The writer and the reader run together, so that neither pipe fills.
  pid_t writer = ::fork();
  if (writer == 0) {
    ::close(m.out);
    ::_exit(writeAll(m.in, input) ? 0 : 1);
  }
  ::close(m.in);
  m.in = -1;
  const int status = finish(m);
  ::waitpid(writer, nullptr, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "mervo ended badly\n");
  return static_cast<double>(lines.size()) / seconds;
}

std::vector<double> replyTimes(const std::vector<std::string>& lines) {
  const std::string folder = freshFolder();
  Mervo m = start(folder);
  buffered.clear();
  std::vector<double> micros;
  // The question, then the greeting after the name.
  if (!readLines(m.out, 1) || !writeAll(m.in, "ann\n") || !readLines(m.out, 1)) std::exit(1);
  for (const std::string& l : lines) {
    const auto t0 = Clock::now();
    if (!writeAll(m.in, l + "\n") || !readLines(m.out, 1)) break;
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  finish(m);
  ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  return micros;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t limit = static_cast<std::size_t>(-1);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--lines" && i + 1 < argc) {
      limit = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--mervo" && i + 1 < argc) {
      mervoPath = argv[++i];
    } else if (arg == "--shm") {
      inMemory = true;
    } else {
      std::fprintf(stderr, "usage: plain_bench [--lines N] [--shm] [--mervo PATH]\n");
      return 2;
    }
  }
  std::vector<std::string> lines;
  std::ifstream corpus(MERVO_BENCH_LINES);
  for (std::string l; lines.size() < limit && std::getline(corpus, l);) lines.push_back(l);
  if (lines.empty()) {
    std::fprintf(stderr, "no corpus at %s\n", MERVO_BENCH_LINES);
    return 1;
  }
  ::signal(SIGPIPE, SIG_IGN);
  const double perSecond = throughput(lines);
  std::vector<double> t = replyTimes(lines);
  if (t.size() != lines.size()) {
    std::fprintf(stderr, "only %zu of %zu lines got a reply line\n", t.size(), lines.size());
    return 1;
  }
  std::sort(t.begin(), t.end());
  std::printf("mervo: %s\n", mervoPath.c_str());
  std::printf("folder: %s\n", inMemory ? "/dev/shm" : "on the disk");
  std::printf("lines: %zu\n", lines.size());
  std::printf("lines a second: %.0f\n", perSecond);
  std::printf("reply time median: %.1f us\n", t[t.size() / 2]);
  std::printf("reply time 99th percentile: %.1f us\n",
              t[std::min(t.size() - 1, t.size() * 99 / 100)]);
  return 0;
}
