// Which main-frame addresses the "allowed-origins" list lets through.
#include "allowed_origins.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AllowedOriginsList, MatchesOriginsWithDefaultPortsAndBareSchemes) {
  const std::optional<AllowedOrigins> allowed =
      AllowedOrigins::Parse("https://Example.org http://127.0.0.1:8080  http://[::1] app:");
  ASSERT_TRUE(allowed);
  EXPECT_TRUE(allowed->Restricted());
  const struct {
    const char* uri;
    bool allowed;
  } kCases[] = {
      {"https://example.org/", true},
      {"https://EXAMPLE.ORG/a/b?c#d", true},
      {"https://example.org:443/", true},
      {"https://user:pass@example.org/", true},
      {"https://example.org:444/", false},
      {"http://example.org/", false},
      {"https://example.org.evil.test/", false},
      {"https://evil.test/https://example.org/", false},
      {"http://127.0.0.1:8080/page", true},
      {"http://127.0.0.1/page", false},
      {"http://localhost:8080/", false},
      {"http://[::1]/", true},
      {"http://[::1]:80/", true},
      {"app://game/menu.html", true},
      {"APP:menu", true},
      {"file:///home/me/page.html", false},
      {"about:blank", true},
      {"about:srcdoc", false},
      {"data:text/html,hi", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"not a uri", false},
  };
  for (const auto& test_case : kCases) {
    EXPECT_EQ(allowed->Allows(test_case.uri), test_case.allowed) << test_case.uri;
  }
}

TEST(AllowedOriginsList, EmptyAllowsEverythingAndMalformedIsRefused) {
  for (const char* empty : {"", "   "}) {
    const std::optional<AllowedOrigins> allowed = AllowedOrigins::Parse(empty);
    ASSERT_TRUE(allowed);
    EXPECT_FALSE(allowed->Restricted());
    EXPECT_TRUE(allowed->Allows("https://anywhere.test/"));
  }
  for (const char* malformed : {"example.org", "https://example.org/", "null", "file://",
                                "https://example.org:0x50", "1abc:", "ht tp:"}) {
    EXPECT_FALSE(AllowedOrigins::Parse(malformed)) << malformed;
  }
}

}  // namespace
}  // namespace engine
