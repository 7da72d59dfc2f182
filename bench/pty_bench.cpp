// Reply time at a terminal: `mervo --plain --seed 1` in a pseudo-terminal,
// typed to one line at a time as a person types, a line every 20 ms, in a
// fresh folder on the disk. Each program runs with empty tables and with
// 999 short-term pairs and 999 taught facts, beside a floor program (this
// one, started with --floor: it reads a line and writes a fixed reply) in
// the same run, the programs taking turns. A reply's time runs from writing
// the line to the end of the first line the program writes after the
// terminal's echo of it. Reports the median, the 99th percentile and the
// longest time.
//
//   pty_bench [--turns N] [--gap-ms MS] [--runs R] [--mervo PATH]...
//     --turns N     N lines of the corpus a run (500 by default)
//     --gap-ms MS   the time from one line to the next (20 by default)
//     --runs R      R rounds of every program and table size (1 by default)
//     --mervo PATH  a build of mervo to measure; more than one are measured
//                   side by side (the build's own mervo by default)
//
// The folder is made under $TMPDIR or /tmp, unless that is a tmpfs, where
// no save waits for a disk: then under the current folder.
#include <fcntl.h>
#include <ftw.h>
#include <linux/magic.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFullEntries = 999;
constexpr const char* kNamePrompt = "First name: ";
constexpr const char* kPrompt = "<You> ";

int removeEntry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

bool onTmpfs(const std::string& path) {
  struct statfs fs {};
  return ::statfs(path.c_str(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

std::string folderBase() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp && *tmp ? tmp : "/tmp";
  return onTmpfs(base) ? "." : base;
}

std::string randomWord(std::mt19937& gen) {
  std::uniform_int_distribution<int> length(3, 12), letter('a', 'z');
  std::string w(static_cast<std::size_t>(length(gen)), ' ');
  for (char& c : w) c = static_cast<char>(letter(gen));
  return w;
}

// The files of a bot that has been taught a lot: every table one short of
// its capacity, so that no save warns of a full one.
void writeFullTables(const std::string& folder) {
  std::mt19937 gen(20261230);
  std::ofstream sterm(folder + "/sterm.s", std::ios::binary);
  std::ofstream learn(folder + "/learn.cfg", std::ios::binary);
  const std::string count = std::to_string(kFullEntries);
  for (int i = 1; i <= kFullEntries; ++i) {
    const std::string trigger = randomWord(gen), reply = randomWord(gen) + " " + randomWord(gen);
    sterm << '"' << trigger << "\",\"" << reply << "\"," << count << ',' << count << ",\"yes\"\r\n";
    const std::string subject = randomWord(gen), description = randomWord(gen);
    learn << '"' << subject << "\",\"" << description << "\"," << count << "\r\n";
  }
}

std::string freshFolder(bool full) {
  std::string name = folderBase() + "/mervo-pty-bench-XXXXXX";
  if (!::mkdtemp(name.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  std::ofstream(name + "/botsetup", std::ios::binary) << "\"Tom\",3,\"ann\",30,0,0\r\n";
  if (full) writeFullTables(name);
  return name;
}

// The floor: the least a program can do for a line at a terminal.
int floorMain() {
  std::string line;
  std::fputs("<Floor> Hi..what's your name?\n\n** ", stdout);
  std::fputs(kNamePrompt, stdout);
  for (bool named = false;; named = true) {
    if (named) std::fputs(kPrompt, stdout);
    std::fflush(stdout);
    int c;
    line.clear();
    while ((c = std::getchar()) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (c == EOF) return 0;
    std::fputs(named ? "<Floor> I see.\n" : "<Floor> Hello.\n", stdout);
  }
}

struct Program {
  std::string label;
  std::string path;  // empty: the floor
};

struct Session {
  pid_t pid = -1;
  int master = -1;
  std::string output;  // read and not yet looked at
};

Session start(const Program& p, const std::string& folder, const char* self) {
  Session s;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  s.pid = ::forkpty(&s.master, nullptr, nullptr, &size);
  if (s.pid < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (s.pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    if (p.path.empty())
      ::execl(self, self, "--floor", static_cast<char*>(nullptr));
    else
      ::execl(p.path.c_str(), "mervo", "--plain", "--seed", "1", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return s;
}

// Reads what comes within timeoutMs; false when the program has gone.
bool readFor(Session& s, int timeoutMs) {
  pollfd p{s.master, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return true;
  char buf[4096];
  const ssize_t n = ::read(s.master, buf, sizeof buf);
  if (n <= 0) return false;
  s.output.append(buf, static_cast<std::size_t>(n));
  return true;
}

// Reads until the output holds `what` and drops it and all before it; false
// when it has not come within ten seconds.
bool readUntil(Session& s, const std::string& what) {
  const auto limit = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (const std::size_t at = s.output.find(what); at != std::string::npos) {
      s.output.erase(0, at + what.size());
      return true;
    }
    if (Clock::now() > limit || !readFor(s, 100)) return false;
  }
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void stop(Session& s) {
  ::kill(s.pid, SIGTERM);
  // The pseudo-terminal must be read until the program lets it go.
  while (readFor(s, 2000) && !s.output.empty()) s.output.clear();
  ::close(s.master);
  ::waitpid(s.pid, nullptr, 0);
}

// The reply times of one program, in microseconds; empty when it failed.
std::vector<double> replyTimes(const Program& p, bool full, const std::vector<std::string>& lines,
                               int gapMs, const char* self) {
  const std::string folder = freshFolder(full);
  Session s = start(p, folder, self);
  std::vector<double> micros;
  // The question, the name and the greeting.
  bool ok = readUntil(s, kNamePrompt) && writeAll(s.master, "ann\n") && readUntil(s, kPrompt);
  auto next = Clock::now();
  for (std::size_t i = 0; ok && i < lines.size(); ++i) {
    while (Clock::now() < next) {
      const auto left = std::chrono::duration_cast<std::chrono::microseconds>(next - Clock::now());
      ::usleep(static_cast<useconds_t>(std::max<long>(0, left.count())));
    }
    const auto t0 = Clock::now();
    next = t0 + std::chrono::milliseconds(gapMs);
    // The terminal's echo ends one line, the reply the next.
    ok = writeAll(s.master, lines[i] + "\n") && readUntil(s, "\n") && readUntil(s, "\n");
    if (!ok) break;
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    ok = readUntil(s, kPrompt);
  }
  if (!ok) {
    std::fprintf(stderr, "%s stopped answering after %zu lines; it last wrote: %s\n",
                 p.label.c_str(), micros.size(), s.output.c_str());
    micros.clear();
  }
  stop(s);
  ::nftw(folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  return micros;
}

void report(const Program& p, bool full, std::vector<double> t) {
  const char* tables = full ? "999" : "empty";
  if (t.empty()) {
    std::printf("%-40s %-6s failed\n", p.label.c_str(), tables);
    return;
  }
  std::sort(t.begin(), t.end());
  std::printf("%-40s %-6s %9.1f %9.1f %9.1f\n", p.label.c_str(), tables, t[t.size() / 2],
              t[std::min(t.size() - 1, t.size() * 99 / 100)], t.back());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t turns = 500;
  int gapMs = 20, runs = 1;
  std::vector<Program> programs{{"floor", ""}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--floor") return floorMain();
    if (arg == "--turns" && i + 1 < argc) {
      turns = std::strtoul(argv[++i], nullptr, 10);
    } else if (arg == "--gap-ms" && i + 1 < argc) {
      gapMs = std::atoi(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--mervo" && i + 1 < argc) {
      // Started from within its folder: the path must not be relative.
      char* path = ::realpath(argv[++i], nullptr);
      if (!path) {
        std::perror(argv[i]);
        return 2;
      }
      programs.push_back({argv[i], path});
      std::free(path);
    } else {
      std::fprintf(stderr,
                   "usage: pty_bench [--turns N] [--gap-ms MS] [--runs R] [--mervo PATH]...\n");
      return 2;
    }
  }
  if (programs.size() == 1) programs.push_back({MERVO_BIN, MERVO_BIN});

  std::vector<std::string> lines;
  std::ifstream corpus(MERVO_BENCH_LINES);
  for (std::string l; lines.size() < turns && std::getline(corpus, l);)
    if (!l.empty()) lines.push_back(l);
  if (lines.empty()) {
    std::fprintf(stderr, "no corpus at %s\n", MERVO_BENCH_LINES);
    return 1;
  }
  // The floor is this program again.
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
  self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::string base = folderBase();
  std::printf("folder: under %s (%s)\n", base.c_str(), onTmpfs(base) ? "tmpfs" : "on the disk");
  std::printf("lines: %zu a run, one every %d ms\n", lines.size(), gapMs);
  std::printf("%-40s %-6s %9s %9s %9s\n", "program", "tables", "p50 us", "p99 us", "max us");
  bool failed = false;
  for (int run = 0; run < runs; ++run)
    for (bool full : {false, true})
      for (const Program& p : programs) {
        std::vector<double> t = replyTimes(p, full, lines, gapMs, self.c_str());
        failed = failed || t.size() != lines.size();
        report(p, full, std::move(t));
        std::fflush(stdout);
      }
  return failed ? 1 : 0;
}
