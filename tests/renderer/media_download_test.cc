// The body of a host-scheme media address between the main thread that reads it and the
// streaming thread that serves it: its end, its size cap, and the waits a stopping source breaks.
#include "media_download.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace engine {
namespace renderer {
namespace {

TEST(MediaDownload, ServesTheWholeBodyOnceComplete) {
  MediaDownload download("app://ui/tone.ogg");
  std::uint64_t size = 0;
  EXPECT_TRUE(download.Append("abc", 3));
  EXPECT_FALSE(download.CompleteSize(size));
  EXPECT_TRUE(download.Append("de", 2));
  download.Finish("");
  download.Finish("too late");
  EXPECT_EQ(download.Wait(), MediaDownload::Outcome::kComplete);
  EXPECT_EQ(std::string(download.Bytes().begin(), download.Bytes().end()), "abcde");
  ASSERT_TRUE(download.CompleteSize(size));
  EXPECT_EQ(size, 5u);
  EXPECT_FALSE(download.Append("f", 1)) << "an ended body takes no more";
}

TEST(MediaDownload, FailsWithTheFirstReason) {
  MediaDownload download("app://ui/missing.ogg");
  download.Finish("status 404");
  download.Finish("");
  EXPECT_EQ(download.Wait(), MediaDownload::Outcome::kFailed);
  EXPECT_EQ(download.Error(), "status 404");
  std::uint64_t size = 0;
  EXPECT_FALSE(download.CompleteSize(size));
}

TEST(MediaDownload, ABodyPastTheCapFailsBeforeItIsCopied) {
  MediaDownload download("app://ui/huge.webm");
  const char byte = 1;
  EXPECT_TRUE(download.Append(&byte, 1));
  // The size is checked before a byte is read, so the chunk need not exist.
  EXPECT_FALSE(download.Append(&byte, MediaDownload::kMaxBytes));
  EXPECT_EQ(download.Wait(), MediaDownload::Outcome::kFailed);
  EXPECT_EQ(download.Error(), "larger than 256 MiB");
  EXPECT_TRUE(download.Bytes().empty());
}

TEST(MediaDownload, AFlushWakesTheStreamingThreadAndReadingGoesOn) {
  MediaDownload download("app://ui/tone.ogg");
  auto waiting = std::async(std::launch::async, [&] { return download.Wait(); });
  download.Interrupt(true);
  EXPECT_EQ(waiting.get(), MediaDownload::Outcome::kInterrupted);
  download.Interrupt(false);
  waiting = std::async(std::launch::async, [&] { return download.Wait(); });
  EXPECT_TRUE(download.Append("abc", 3));
  download.Finish("");
  EXPECT_EQ(waiting.get(), MediaDownload::Outcome::kComplete);
}

TEST(MediaDownload, AStoppedSourceStopsTheReading) {
  MediaDownload download("app://ui/tone.ogg");
  auto waiting = std::async(std::launch::async, [&] { return download.Wait(); });
  download.Cancel();
  EXPECT_EQ(waiting.get(), MediaDownload::Outcome::kInterrupted);
  EXPECT_FALSE(download.Append("abc", 3));
}

}  // namespace
}  // namespace renderer
}  // namespace engine
