// A host may unload the library once it has stopped it (LuaJIT closes what ffi.load opened as
// the host exits). WebKit's threads outlive the stop, so the library must stay in memory.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "quorvane.h"

namespace {

int frames = 0;

template <class F>
F Function(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

TEST(Unload, TheLibraryStaysLoadedAfterItsHostClosesIt) {
  void* library = dlopen(QUORVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto initialize = Function<decltype(&QUORV_Initialize)>(library, "QUORV_Initialize");
  const auto update = Function<decltype(&QUORV_Update)>(library, "QUORV_Update");
  const auto shutdown = Function<decltype(&QUORV_Shutdown)>(library, "QUORV_Shutdown");
  ASSERT_TRUE(initialize && update && shutdown);

  initialize("data:text/html,<body>", [](const void*) { ++frames; }, 16, 16);
  // A bound for a broken engine, which would otherwise never paint.
  for (int i = 0; i < 15000 && frames == 0; ++i) {
    update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  shutdown();
  EXPECT_GT(frames, 0);

  ASSERT_EQ(dlclose(library), 0);
  EXPECT_NE(dlopen(QUORVANE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
