#include "inspector_server.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
  const char* given;
  std::optional<std::string> taken;  // what WebKit is handed; empty: refused
};

TEST(InspectorAddress, OnlyLoopbackWithAPort) {
  const Case cases[] = {
      {"127.0.0.1:9226", "127.0.0.1:9226"},
      {"127.3.4.5:1", "127.3.4.5:1"},
      {"127.255.255.254:65535", "127.255.255.254:65535"},
      {"localhost:9226", "127.0.0.1:9226"},
      {"LocalHost:80", "127.0.0.1:80"},
      {"[::1]:9226", "::1:9226"},
      {"::1:9226", "::1:9226"},
      {"[0:0:0:0:0:0:0:1]:9226", "::1:9226"},
      {"0.0.0.0:9226", std::nullopt},
      {"[::]:9226", std::nullopt},
      {"192.168.1.10:9226", std::nullopt},
      {"10.0.0.1:9226", std::nullopt},
      {"128.0.0.1:9226", std::nullopt},
      {"[::ffff:127.0.0.1]:9226", std::nullopt},
      {"example.org:9226", std::nullopt},
      {"localhost.example.org:9226", std::nullopt},
      {"127.0.0.1", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {"127.0.0.1:0", std::nullopt},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:123456", std::nullopt},
      {"127.0.0.1:+80", std::nullopt},
      {"127.0.0.1:80x", std::nullopt},
      {"127.0.0.1: 80", std::nullopt},
      {"127.1:9226", std::nullopt},
      {"[127.0.0.1]:9226", std::nullopt},
      {":9226", std::nullopt},
      {"", std::nullopt},
      {"9226", std::nullopt},
      {"127.0.0.1:9226\n", std::nullopt},
  };
  // Comparing optionals checks both whether a value is there and what it is.
  for (const Case& c : cases) {
    EXPECT_EQ(engine::LoopbackInspectorAddress(c.given), c.taken) << c.given;
  }
}

}  // namespace
