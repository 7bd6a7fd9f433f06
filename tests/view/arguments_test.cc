/*
 * Tests ParseArguments through a helper that supplies the program name. The tests check the
 * defaults left when only a page is given and the field each option fills. They also run a table
 * of inputs that must all give kBad, check that pages keep their command-line order with options
 * between them, and check that --help gives kHelp.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The vector is taken by value so the program name can be put in front as argv[0]. ParseArguments
// starts reading at index 1, so without it the first real argument would be skipped.
ParseResult Parse(std::vector<const char*> arguments, ViewerOptions& options) {
  arguments.insert(arguments.begin(), "quorvane-view");
  return ParseArguments(int(arguments.size()), arguments.data(), options);
}

}  // namespace

TEST(ViewerArguments, DefaultsWithAPageOnly) {
  ViewerOptions options;
  // ASSERT stops the test on a failed parse, so the field checks below never read options that a
  // refused parse left half set.
  ASSERT_EQ(Parse({"page.html"}, options), ParseResult::kRun);
  EXPECT_EQ(options.pages, std::vector<std::string>{"page.html"});
  EXPECT_EQ(options.width, 1280);
  EXPECT_EQ(options.height, 720);
  // Scale and frame rate stay 0 when their options are absent; 0 is what the rest of the viewer
  // sees as "not given".
  EXPECT_EQ(options.scale, 0);
  EXPECT_FALSE(options.transparent);
  EXPECT_EQ(options.frame_rate, 0);
  EXPECT_EQ(options.profile, "");
  EXPECT_EQ(options.inspect_port, 0);
  EXPECT_EQ(options.downloads, "");
}

TEST(ViewerArguments, EveryOption) {
  ViewerOptions options;
  // The page sits between options, and every valued option takes the next argument, so "800x450",
  // "1.5" and the rest never become pages.
  ASSERT_EQ(Parse({"--size", "800x450", "--scale", "1.5", "https://example.org/",
                   "--transparent", "--frame-rate", "60", "--profile", "/tmp/p", "--inspect",
                   "9226", "--downloads", "saved"},
                  options),
            ParseResult::kRun);
  EXPECT_EQ(options.pages, std::vector<std::string>{"https://example.org/"});
  EXPECT_EQ(options.width, 800);
  EXPECT_EQ(options.height, 450);
  EXPECT_EQ(options.scale, 1.5);
  EXPECT_TRUE(options.transparent);
  EXPECT_EQ(options.frame_rate, 60);
  EXPECT_EQ(options.profile, "/tmp/p");
  EXPECT_EQ(options.inspect_port, 9226);
  EXPECT_EQ(options.downloads, "saved");
}

TEST(ViewerArguments, BadOnesAreRefused) {
  // The table covers: no page at all, and an empty page argument. It covers a size without "x" and
  // a size with text after the height, a zero size and a size above 8192. It covers a scale below
  // 0.25, NaN or trailing text, and a frame rate of 0 or a fraction. It covers an empty profile or
  // downloads directory, an inspect port out of 1..65535, fractional, or written as host:port, and
  // an option given last without its value. Finally, it covers an unknown option.
  const std::vector<std::vector<const char*>> bad = {
      {},
      {""},
      {"a.html", ""},
      {"--size", "800", "a.html"},
      {"--size", "800x450x2", "a.html"},
      {"--size", "0x450", "a.html"},
      {"--size", "9000x450", "a.html"},
      {"--scale", "0.1", "a.html"},
      {"--scale", "nan", "a.html"},
      {"--scale", "2x", "a.html"},
      {"--frame-rate", "0", "a.html"},
      {"--frame-rate", "2.5", "a.html"},
      {"--profile", "", "a.html"},
      {"--downloads", "", "a.html"},
      {"a.html", "--downloads"},
      {"--inspect", "0", "a.html"},
      {"--inspect", "65536", "a.html"},
      {"--inspect", "92.5", "a.html"},
      {"--inspect", "127.0.0.1:9226", "a.html"},
      {"a.html", "--inspect"},
      {"a.html", "--size"},
      {"--unknown", "a.html"},
  };
  for (const auto& arguments : bad) {
    ViewerOptions options;
    // A fresh ViewerOptions for each case keeps values set by one refused parse from leaking into
    // the next.
    EXPECT_EQ(Parse(arguments, options), ParseResult::kBad)
        << (arguments.empty() ? "(none)" : arguments[0]);
  }
}

TEST(ViewerArguments, SeveralPagesInTheirOrder) {
  ViewerOptions options;
  // "--size" takes "800x450" as its value, so only the three page arguments are collected, in the
  // order given.
  ASSERT_EQ(Parse({"a.html", "--size", "800x450", "https://example.org/", "c.html"}, options),
            ParseResult::kRun);
  EXPECT_EQ(options.pages,
            (std::vector<std::string>{"a.html", "https://example.org/", "c.html"}));
}

TEST(ViewerArguments, HelpIsAsked) {
  ViewerOptions options;
  EXPECT_EQ(Parse({"--help"}, options), ParseResult::kHelp);
}
