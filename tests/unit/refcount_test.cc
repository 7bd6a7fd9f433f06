/*
 * Checks the reference counting that CEF_IMPLEMENT_REFCOUNTING adds to a CefBase type, both by
 * hand and through CefRefPtr. Counted raises a caller-owned counter in its destructor, so each
 * test can see exactly when, and how many times, an object is destroyed.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "cef_base.h"

namespace {

class Counted : public virtual CefBase {
 public:
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++*destroyed_; }

 private:
  // Points to the test's local counter, which must outlive the object.
  int* destroyed_;
  CEF_IMPLEMENT_REFCOUNTING(Counted);
};

TEST(RefCountTest, CountStartsAtZeroAndLastReleaseDestroys) {
  int destroyed = 0;
  // A raw new leaves the count at zero; only the AddRef below makes it one.
  auto* object = new Counted(&destroyed);
  object->AddRef();
  EXPECT_TRUE(object->HasOneRef());
  object->AddRef();
  EXPECT_FALSE(object->HasOneRef());
  // Release returns true only for the release that destroys the object.
  EXPECT_FALSE(object->Release());
  EXPECT_TRUE(object->HasOneRef());
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(object->Release());
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCountTest, RefPtrCopiesMovesAndResets) {
  int destroyed = 0;
  CefRefPtr<Counted> first(new Counted(&destroyed));
  EXPECT_TRUE(first->HasOneRef());
  {
    CefRefPtr<Counted> copy = first;
    EXPECT_FALSE(first->HasOneRef());
    CefRefPtr<Counted> moved = std::move(copy);
    // The moved-from pointer is left null, and the move adds no reference.
    EXPECT_FALSE(copy);
    EXPECT_EQ(moved, first);
  }
  EXPECT_TRUE(first->HasOneRef());
  // The base-typed pointer holds its own reference, so clearing first does not destroy the object.
  CefRefPtr<CefBase> base = first;
  first = nullptr;
  EXPECT_EQ(destroyed, 0);
  base = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCountTest, SelfAssignmentKeepsTheObject) {
  int destroyed = 0;
  CefRefPtr<Counted> object(new Counted(&destroyed));
  // Self-assignment must not drop the only reference before taking it again.
  object = object;
  EXPECT_TRUE(object->HasOneRef());
  EXPECT_EQ(destroyed, 0);
}

TEST(RefCountTest, ConcurrentReferencesDestroyExactlyOnce) {
  int destroyed = 0;
  CefRefPtr<Counted> shared(new Counted(&destroyed));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread's lambda holds its own copy, and 4 × 100000 concurrent copies must leave the
    // count exact; after join, those copies are gone and one reference is left.
    threads.emplace_back([shared] {
      for (int i = 0; i < 100000; ++i) CefRefPtr<Counted> copy = shared;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_TRUE(shared->HasOneRef());
  shared = nullptr;
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCountTest, SetOfReferencesIsOrderedByAddressAndHoldsOneEach) {
  int destroyed = 0;
  CefRefPtr<Counted> a(new Counted(&destroyed));
  CefRefPtr<Counted> b(new Counted(&destroyed));
  // The duplicate a is stored once, and the set holds one reference per element, so a has two
  // until the set is cleared.
  std::set<CefRefPtr<Counted>> set = {a, b, a};
  ASSERT_EQ(set.size(), 2u);
  EXPECT_LT(set.begin()->get(), std::next(set.begin())->get());
  EXPECT_FALSE(a->HasOneRef());
  set.clear();
  EXPECT_TRUE(a->HasOneRef());
}

}  // namespace
