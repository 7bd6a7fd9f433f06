// Pages cannot save files: every download is refused, whatever asks for it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "http_page_server.h"
#include "library_host.h"

namespace {

namespace fs = std::filesystem;

// A home and a download directory of the test's own, into which nothing may be written.
class Downloads : public LibraryHost {
 protected:
  void SetUp() override {
    LibraryHost::SetUp();
    char pattern[] = "/tmp/quorvane-home-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    fs::create_directories(home_ / "Downloads");
    fs::create_directories(home_ / ".config");
    std::ofstream(home_ / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    prepared_ = Files();
    // Caches (GStreamer's registry, dconf's) stay where they were, outside the new home.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    const fs::path caches = cache ? fs::path(cache) : fs::path(home ? home : "/tmp") / ".cache";
    for (const auto& [name, value] : std::vector<std::pair<const char*, fs::path>>{
             {"HOME", home_}, {"XDG_CONFIG_HOME", home_ / ".config"},
             {"XDG_DOWNLOAD_DIR", home_ / "Downloads"}, {"XDG_CACHE_HOME", caches}}) {
      const char* old = std::getenv(name);
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      setenv(name, value.c_str(), 1);
    }
  }
  void TearDown() override {
    LibraryHost::TearDown();
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
    fs::remove_all(home_);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home_)) {
      files.push_back(entry.path().string());
    }
    return files;
  }

  fs::path home_;
  std::vector<std::string> prepared_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  HttpPageServer server_;
};

TEST_F(Downloads, NoPageSavesAFile) {
  server_.Attachment("/framed", "framed.txt", "from a frame");
  server_.Attachment("/navigated", ".bash_aliases", "alias ls='rm -rf ~'");
  const std::string page = server_.Page(
      "/page", "<iframe src='/framed'></iframe>"
               "<script>setTimeout(() => { location = '/navigated'; }, 300);</script>");
  ASSERT_EQ(Start(page.c_str(), 64, 64), 1);
  ASSERT_TRUE(PumpUntil(
      [&] { return server_.Requests("/framed") > 0 && server_.Requests("/navigated") > 0; }));
  // Time for a download to be written.
  PumpFor(std::chrono::milliseconds(2000));
  EXPECT_EQ(Files(), prepared_);
}

}  // namespace
