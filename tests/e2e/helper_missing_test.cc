// A library installed without its renderer module, or with one that cannot be loaded, does not
// start: no page could talk to the host.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// A private prefix holding only bin/quorvane-snap and lib/libQuorvane.so.
class LoneInstall : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorvane-install-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    prefix_ = pattern;
    fs::create_directories(prefix_ / "bin");
    fs::create_directories(prefix_ / "lib");
    fs::copy_file(QUORVANE_SNAP, prefix_ / "bin" / "quorvane-snap");
    fs::copy_file(QUORVANE_LIBRARY, prefix_ / "lib" / "libQuorvane.so");
    std::ofstream(prefix_ / "page.html") << "<body style='background:rgb(0,90,0)'>";
  }
  void TearDown() override { fs::remove_all(prefix_); }

  // Runs the snap tool on the page; returns its exit status and its standard error.
  int Snap(std::string& errors) {
    const fs::path errors_file = prefix_ / "errors.txt";
    const std::string command = (prefix_ / "bin" / "quorvane-snap").string() + " " +
                                (prefix_ / "page.html").string() + " " +
                                (prefix_ / "out.png").string() +
                                " --size 40x30 --wait 200 >/dev/null 2>" + errors_file.string();
    const int status = std::system(command.c_str());
    std::ifstream in(errors_file);
    errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++count;
    }
    return count;
  }

  fs::path prefix_;
};

// What lies where the module should: nothing, a file that is no shared object, and a shared
// object that is no module (the library itself).
TEST_F(LoneInstall, WithoutAModuleThatLoadsNothingStarts) {
  const struct {
    const char* module;
    const char* reason;
  } kCases[] = {
      {nullptr, "renderer module quorvane-helper.so not found"},
      {"not a shared object", "cannot be loaded"},
      {"", "has no webkit_web_extension_initialize_with_user_data"},
  };
  const fs::path module = prefix_ / "lib" / "quorvane" / "quorvane-helper.so";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reason);
    fs::remove_all(prefix_ / "lib" / "quorvane");
    if (c.module) {
      fs::create_directories(module.parent_path());
      if (*c.module) {
        std::ofstream(module) << c.module;
      } else {
        fs::copy_file(QUORVANE_LIBRARY, module);
      }
    }
    std::string errors;
    EXPECT_EQ(Snap(errors), 1) << errors;
    EXPECT_FALSE(fs::exists(prefix_ / "out.png"));
    // The engine says why, once; QUORV_Initialize's 0 tells the host.
    EXPECT_EQ(Count(errors, c.reason), 1u) << errors;
    EXPECT_EQ(Count(errors, "libQuorvane did not start"), 1u) << errors;
  }
}

// Hosts bind the library by its C names; nothing else may leak into its dynamic symbol table,
// where it could clash with a host's own C++ symbols.
TEST(LibrarySymbols, OnlyTheCFunctionsAreExported) {
  const std::string command = "nm -D --defined-only " + std::string(QUORVANE_LIBRARY);
  std::unique_ptr<FILE, int (*)(FILE*)> nm(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(nm);
  char line[512];
  int exported = 0;
  while (std::fgets(line, sizeof line, nm.get())) {
    const std::string symbol = std::string(line).substr(std::string(line).rfind(' ') + 1);
    if (symbol.rfind("QUORV_", 0) == 0) {
      ++exported;
    } else {
      ADD_FAILURE() << "exported: " << symbol;
    }
  }
  EXPECT_GE(exported, 5);
}

}  // namespace
