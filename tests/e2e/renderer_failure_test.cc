// Renderers that stop responding, die at every load, or play media: the host keeps control.
#include <glib.h>
#include <signal.h>

#include <algorithm>
#include <string>

#include "library_host.h"

namespace {

using RendererFailure = LibraryHost;

const Rgba kGreen{0, 200, 0, 255};
const std::string kGreenPage = MarkerPage("rgb(0,200,0)", "rgb(0,200,0)");

// A page stuck in script is left by the host's next load, within a few seconds.
TEST_F(RendererFailure, NavigationLeavesAPageStuckInScript) {
  // It spins once a frame of it has been drawn, however long the start took.
  Start(HtmlPage("<body style='background:rgb(200,0,0)'><script>requestAnimationFrame(() =>"
                 " requestAnimationFrame(() => setTimeout(() => { for (;;) {} }, 200)))"
                 "</script>").c_str(), 32, 32);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(5, 5) == Rgba{200, 0, 0, 255}; }));
  PumpFor(std::chrono::milliseconds(500));
  QUORV_LoadURL(kGreenPage.c_str());
  EXPECT_TRUE(PumpUntil([&] { return PixelAt(5, 5) == kGreen; }, std::chrono::seconds(10)));
}

// A renderer that takes long to start (a busy machine; here it is stopped before it shows the
// page, for longer than WebKit waits before it calls a renderer unresponsive) is waited for, not
// ended and replaced by another just as slow.
TEST_F(RendererFailure, ARendererSlowToStartIsWaitedFor) {
  Start(kGreenPage.c_str(), 32, 32);
  int starting = 0;
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<int> renderers = WebProcesses();
    starting = renderers.empty() ? 0 : renderers[0];
    return starting != 0;
  }));
  ASSERT_EQ(kill(starting, SIGSTOP), 0);
  PumpFor(std::chrono::seconds(5));
  ASSERT_EQ(kill(starting, SIGCONT), 0);
  EXPECT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(5, 5) == kGreen; }));
  EXPECT_EQ(WebProcesses(), std::vector<int>{starting});
}

// The last stop leaves no engine process, even one whose renderer spins for ever.
TEST_F(RendererFailure, ShutdownEndsARendererStuckInScript) {
  Start(HtmlPage("<body style='background:rgb(0,0,200)'><script>"
                 "setTimeout(() => { for (;;) {} }, 200)</script>").c_str(), 32, 32);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  PumpFor(std::chrono::milliseconds(500));
  Stop();
  EXPECT_TRUE(EngineChildren().empty());
}

TEST_F(RendererFailure, ShutdownEndsAStoppedRenderer) {
  Start(kGreenPage.c_str(), 32, 32);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  ASSERT_EQ(WebProcesses().size(), 1u);
  kill(WebProcesses()[0], SIGSTOP);
  Stop();
  EXPECT_TRUE(EngineChildren().empty());
}

// A renderer that dies soon after every load is restarted a few times, then left alone until the
// host loads a page.
TEST_F(RendererFailure, APageThatKillsItsRendererAtEveryLoadStopsBeingReloaded) {
  Start(kGreenPage.c_str(), 32, 32);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0; }));
  // Kills each new renderer as soon as it shows; counts the renderers killed.
  std::vector<int> killed;
  for (int victim = WebProcesses().at(0); victim != 0;) {
    ASSERT_EQ(kill(victim, SIGKILL), 0);
    killed.push_back(victim);
    ASSERT_LE(killed.size(), 5u) << "still restarting";
    victim = 0;
    PumpUntil([&] {
      for (int pid : WebProcesses()) {
        if (std::find(killed.begin(), killed.end(), pid) == killed.end()) victim = pid;
      }
      return victim != 0;
    }, std::chrono::seconds(4));
  }
  EXPECT_EQ(killed.size(), 4u) << "three restarts, then none";
  PumpFor(std::chrono::seconds(2));
  EXPECT_TRUE(WebProcesses().empty());

  const int before = frames_;
  QUORV_LoadURL(kGreenPage.c_str());
  EXPECT_TRUE(PumpUntil([&] { return frames_ > before && PixelAt(5, 5) == kGreen; }));
}

// Media needs GStreamer's plugins; without them any <audio> ended the renderer.
TEST_F(RendererFailure, APagePlayingAudioKeepsItsRenderer) {
  // One second of a 440 Hz square wave, 8-bit mono at 8 kHz, looped.
  std::string samples;
  for (int i = 0; i < 8000; ++i) samples += (i / 9) % 2 ? '\xC0' : '\x40';
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  const std::string wav = "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) +
                          std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                          std::string("\x01\x00\x08\x00", 4) + "data" + le32(samples.size()) +
                          samples;
  gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(wav.data()), wav.size());
  Start(HtmlPage("<body style='background:rgb(0,200,0)'><audio id=a loop src='data:audio/wav;base64," +
                 std::string(base64) + "'></audio><script>a.play().then(() => "
                 "document.body.style.background = 'rgb(0,0,200)')</script>").c_str(), 32, 32);
  g_free(base64);
  ASSERT_TRUE(PumpUntil([&] { return frames_ > 0 && PixelAt(5, 5) == Rgba{0, 0, 200, 255}; }))
      << "the audio did not start playing";
  const std::vector<int> renderer = WebProcesses();
  PumpFor(std::chrono::seconds(3));
  EXPECT_EQ(WebProcesses(), renderer);
  EXPECT_EQ(PixelAt(5, 5), (Rgba{0, 0, 200, 255}));
}

}  // namespace
