/*
 * A test host that drives the engine library from the test thread. SetUp sends stdout into a
 * temporary file. Start passes RecordFrame to QUORV_Initialize, and the pump helpers call
 * QUORV_Update until a condition holds or time runs out. Each frame is copied into static state
 * that PixelAt and the page reports read. TearDown stops every start, restores stdout and prints
 * the captured output again without the engine's known diagnostic lines. Free helpers build data:
 * URLs and find the engine's processes in /proc.
 */
#include "library_host.h"

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

// Static because RecordFrame receives only the pixels, with no pointer to a fixture. SetUp resets
// frames_ and frame_.
int LibraryHost::frames_ = 0;
int LibraryHost::width_ = 0;
int LibraryHost::height_ = 0;
std::vector<std::uint8_t> LibraryHost::frame_;

namespace {

// Whole lines the engine prints to stdout. TearDown leaves them out of what it prints, and
// DiagnosticLines returns only these.
const std::set<std::string> kDiagnostics = {"GetRenderHandler", "GetViewRect", "OnPaint",
                                            "GLClient close", "GLRenderHandler close"};

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    // Letters, digits and the listed punctuation stay as they are; every other byte becomes %XX.
    // For example, '#' (0x23) becomes "%23", so no byte of the page ends the data: URL early as a
    // fragment.
    if (std::isalnum(c) || std::strchr("-_.~:;,=()/'<>", c)) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgba& pixel) {
  return out << "rgba(" << int(pixel.r) << ", " << int(pixel.g) << ", " << int(pixel.b) << ", "
             << int(pixel.a) << ")";
}

std::string HtmlPage(const std::string& html) {
  return "data:text/html;charset=utf-8," + PercentEncode(html);
}

std::string MarkerPage(const std::string& background, const std::string& marker) {
  return HtmlPage("<html><body style='margin:0;background:" + background +
                  "'><div style='position:fixed;right:0;bottom:0;width:1px;height:1px;"
                  "background:" + marker + "'></div></body></html>");
}

void LibraryHost::SetUp() {
  frames_ = 0;
  frame_.clear();
  // Flushes before the swap so output already buffered goes to the real stdout, not into the
  // capture.
  std::fflush(stdout);
  char path[] = "/tmp/quorvane-stdout-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  capture_path_ = path;
  saved_stdout_ = dup(STDOUT_FILENO);
  // From here until TearDown, stdout writes go into the temporary file.
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

void LibraryHost::TearDown() {
  while (starts_ > 0) Stop();
  std::fflush(stdout);
  dup2(saved_stdout_, STDOUT_FILENO);
  close(saved_stdout_);
  // Whatever else was printed (test failures among it) goes back where it belongs.
  std::ifstream captured(capture_path_);
  for (std::string line; std::getline(captured, line);) {
    if (!kDiagnostics.count(line)) std::cout << line << '\n';
  }
  std::cout.flush();
  unlink(capture_path_.c_str());
}

int32_t LibraryHost::Start(const char* url, int width, int height) {
  width_ = width;
  height_ = height;
  // Counted even when initialization fails, so TearDown still shuts it down. The size is set first
  // because RecordFrame reads frames at it.
  ++starts_;
  return QUORV_Initialize(url, &RecordFrame, width, height);
}

void LibraryHost::Stop() {
  --starts_;
  QUORV_Shutdown();
}

void LibraryHost::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // RecordFrame reads frames at the new size from now on.
  QUORV_SetViewport(width, height);
}

bool LibraryHost::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Pumps once before each check, so done always sees at least one update when the timeout is
  // above zero. Sleeps 2 ms between rounds.
  while (std::chrono::steady_clock::now() < deadline) {
    QUORV_Update();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

void LibraryHost::PumpFor(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}

bool LibraryHost::NextFrame() {
  // Counts only frames recorded after this call; a frame already kept does not satisfy it.
  const int seen = frames_;
  return PumpUntil([seen] { return frames_ > seen; });
}

bool LibraryHost::FirstFrame() {
  return PumpUntil([] { return frames_ > 0; });
}

Rgba LibraryHost::PixelAt(int x, int y) const {
  // Four bytes per pixel, row by row, computed in size_t. For example, (2, 1) at width 4 starts at
  // (1 * 4 + 2) * 4 = 24. Outside the view or past the recorded frame, the result is a default
  // Rgba.
  const std::size_t at = (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
  if (x < 0 || y < 0 || x >= width_ || at + 4 > frame_.size()) return Rgba{};
  return Rgba{frame_[at], frame_[at + 1], frame_[at + 2], frame_[at + 3]};
}

std::vector<std::string> LibraryHost::DiagnosticLines() {
  // Flushes so the engine's latest lines are in the file before it is read.
  std::fflush(stdout);
  std::ifstream captured(capture_path_);
  std::vector<std::string> lines;
  for (std::string line; std::getline(captured, line);) {
    if (kDiagnostics.count(line)) lines.push_back(line);
  }
  return lines;
}

// The host cannot tell a frame's size: it reads the size it asked for. A frame of another size
// would be read past its end here, which the sanitizer build reports.
void LibraryHost::RecordFrame(const void* rgba) {
  const auto* bytes = static_cast<const std::uint8_t*>(rgba);
  frame_.assign(bytes, bytes + std::size_t(width_) * std::size_t(height_) * 4);
  ++frames_;
}

std::vector<int> EngineChildren() {
  struct Process {
    int parent;
    std::string name;
  };
  std::map<int, Process> processes;
  DIR* proc = opendir("/proc");
  while (const dirent* entry = proc ? readdir(proc) : nullptr) {
    std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The process name sits in parentheses and may contain ')' or spaces, so the last ')' ends it.
    // The state and parent pid follow it.
    const std::size_t close_paren = line.rfind(')');
    const std::size_t open_paren = line.find('(');
    if (close_paren == std::string::npos || open_paren == std::string::npos) continue;
    const std::string name = line.substr(open_paren + 1, close_paren - open_paren - 1);
    std::istringstream rest(line.substr(close_paren + 1));
    char state;
    int parent = 0;
    rest >> state >> parent;
    processes[std::atoi(entry->d_name)] = {parent, name};
  }
  if (proc) closedir(proc);
  // Descendants, not only children: a sandboxed web process runs under bubblewrap's processes.
  std::vector<int> tree = {getpid()};
  // tree grows while it is scanned, so children of each process found are found too.
  for (std::size_t next = 0; next < tree.size(); ++next) {
    for (const auto& [pid, process] : processes) {
      if (process.parent == tree[next]) tree.push_back(pid);
    }
  }
  std::vector<int> children;
  for (std::size_t i = 1; i < tree.size(); ++i) {
    // Index 0 is the test process itself; only descendants whose names start with "WPE" are kept.
    if (processes[tree[i]].name.rfind("WPE", 0) == 0) children.push_back(tree[i]);
  }
  return children;
}

std::vector<int> WebProcesses() {
  std::vector<int> found;
  for (int pid : EngineChildren()) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "WPEWebProcess") found.push_back(pid);
  }
  return found;
}

bool KillWebProcess() {
  const std::vector<int> renderers = WebProcesses();
  // True only when exactly one web process exists and the signal was sent. With none or several,
  // nothing is killed.
  return renderers.size() == 1 && kill(renderers[0], SIGKILL) == 0;
}
