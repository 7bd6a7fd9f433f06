// Drives libQuorvane through its five functions, as a host would, and keeps the frames it paints.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quorvane.h"

struct Rgba {
  std::uint8_t r, g, b, a;
  friend bool operator==(const Rgba& x, const Rgba& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend bool operator!=(const Rgba& x, const Rgba& y) { return !(x == y); }
};
std::ostream& operator<<(std::ostream& out, const Rgba& pixel);

// A one-document data: URL.
std::string HtmlPage(const std::string& html);
// A full-view page of one colour with a one-pixel marker in the bottom-right corner.
std::string MarkerPage(const std::string& background, const std::string& marker);

class LibraryHost : public testing::Test {
 protected:
  // Standard output is captured for the whole test: it carries the library's diagnostic lines.
  void SetUp() override;
  // Matches every start the test made, then gives back standard output, less diagnostics.
  void TearDown() override;

  // QUORV_Initialize with the recording paint callback; the size is what frames are read at.
  int32_t Start(const char* url, int width, int height);
  void Stop();
  void Resize(int width, int height);

  // Pumps with QUORV_Update every couple of milliseconds until `done` or the timeout.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void PumpFor(std::chrono::milliseconds duration);
  // Waits for a frame painted after this call.
  bool NextFrame();
  // Waits for the first frame since the start: a still page painted before its load finished
  // paints no later one.
  bool FirstFrame();

  // Of the last frame; transparent black where it has no such pixel (before the first frame), so
  // that it can be waited for.
  Rgba PixelAt(int x, int y) const;
  // The diagnostic lines printed so far, in order.
  std::vector<std::string> DiagnosticLines();

  static void RecordFrame(const void* rgba);
  static int frames_;
  static int width_;
  static int height_;
  static std::vector<std::uint8_t> frame_;

 private:
  int starts_ = 0;
  int saved_stdout_ = -1;
  std::string capture_path_;
};

// The engine's helper processes that descend from this process.
std::vector<int> EngineChildren();
// Those of them that are web processes.
std::vector<int> WebProcesses();
// Kills this process's web process; true when there was exactly one.
bool KillWebProcess();
