// quorvane-bench-resources: pages served through the host's resource callback against the same
// files from file://. Two loads, each timed from QUORV_LoadURL to the page's own "done": a page of
// 200 small images, and a page whose script is a 10 MB asset. Prints the medians and their
// ratio (goal: at most 1.3x).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "quorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 7;
constexpr int kSmallFiles = 200;
constexpr std::size_t kLargeBytes = 10u << 20;

std::map<std::string, std::string> files;  // by path under the root
std::string title;

void Serve(int64_t request, int32_t, const char* url, void*) {
  const std::string path = std::string(url).substr(std::string("app://bench/").size());
  const auto found = files.find(path);
  if (found == files.end()) {
    QUORV_ResourceRespond(request, 404, nullptr, nullptr, 0);
    return;
  }
  const auto ends = [&](const std::string& end) {
    return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  };
  const char* mime = ends(".html") ? "text/html" : ends(".svg") ? "image/svg+xml" : "text/javascript";
  QUORV_ResourceRespond(request, 200, mime, found->second.data(), int64_t(found->second.size()));
}

void OnEvent(int32_t type, int64_t, const char* text, void*) {
  if (type == QUORV_EVENT_TITLE_CHANGED) title = text;
}

void Paint(const void*) {}

void WriteFiles(const std::string& root) {
  std::string images;
  for (int i = 0; i < kSmallFiles; ++i) {
    const std::string name = "img" + std::to_string(i) + ".svg";
    files[name] = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' "
                  "height='4' fill='#" + std::to_string(100 + i % 900) + "'/></svg>";
    images += "<img src='" + name + "'>";
  }
  files["small.html"] = "<body>" + images +
                        "<script>addEventListener('load', () => { document.title = 'done ' + "
                        "Math.random(); });</script></body>";
  // A script, since a file:// page may not fetch; most of it a comment, cheap to parse.
  files["large.js"] = "/*" + std::string(kLargeBytes, 'q') +
                      "*/ document.title = 'done ' + Math.random();";
  files["large.html"] = "<script src='large.js'></script>";
  for (const auto& [name, body] : files) {
    std::ofstream(root + "/" + name, std::ios::binary) << body;
  }
}

// Milliseconds from the load to the page's "done".
double TimeLoad(const std::string& url) {
  title.clear();
  const Clock::time_point start = Clock::now();
  QUORV_LoadURL(url.c_str());
  while (title.rfind("done", 0) != 0) {
    QUORV_Update();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    if (Clock::now() - start > std::chrono::seconds(60)) {
      std::fprintf(stderr, "timed out on %s\n", url.c_str());
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main() {
  char root_template[] = "/tmp/quorvane-bench-resources-XXXXXX";
  const std::string root = mkdtemp(root_template);
  WriteFiles(root);
  QUORV_SetResourceCallback("app", &Serve, nullptr);
  QUORV_SetEventCallback(&OnEvent, nullptr);
  if (QUORV_Initialize("about:blank", &Paint, 320, 240) == 0) return 1;
  std::printf("%-36s %12s %12s %8s\n", "load (median of 7)", "file:// ms", "app:// ms", "ratio");
  for (const char* page : {"small.html", "large.html"}) {
    std::vector<double> from_file, from_host;
    // Alternating, so that both see the same load on the machine; the first pair warms up.
    for (int run = 0; run <= kRuns; ++run) {
      const double file = TimeLoad("file://" + root + "/" + page);
      const double host = TimeLoad(std::string("app://bench/") + page);
      if (run == 0) continue;
      from_file.push_back(file);
      from_host.push_back(host);
    }
    const double file = Median(from_file);
    const double host = Median(from_host);
    std::printf("%-36s %12.1f %12.1f %7.2fx\n",
                std::string(page) == "small.html" ? "page of 200 small images" : "page with a 10 MB script",
                file, host, host / file);
  }
  QUORV_Shutdown();
  for (const auto& [name, body] : files) unlink((root + "/" + name).c_str());
  rmdir(root.c_str());
  return 0;
}
