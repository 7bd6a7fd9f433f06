// Counted references: the ownership model of every object the engine holds or calls back.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

// Every object the engine holds or calls back derives virtually from CefBase.
// Counts start at 0; CefRefPtr takes and drops references.
class CefBase {
 public:
  virtual void AddRef() const = 0;
  // Drops one reference; returns true when that was the last and the object is gone.
  virtual bool Release() const = 0;
  virtual bool HasOneRef() const = 0;

 protected:
  virtual ~CefBase() = default;
};

// The atomic counter behind AddRef/Release/HasOneRef.
class CefRefCount {
 public:
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  // Full barrier: everything the releasing thread did is visible to the one that deletes.
  bool Release() const { return count_.fetch_sub(1, std::memory_order_seq_cst) == 1; }
  bool HasOneRef() const { return count_.load(std::memory_order_acquire) == 1; }

 private:
  mutable std::atomic<std::int32_t> count_{0};
};

// Gives a class the counting contract; the object deletes itself when the count reaches 0.
#define CEF_IMPLEMENT_REFCOUNTING(ClassName)                     \
 public:                                                         \
  void AddRef() const override { ref_count_.AddRef(); }          \
  bool Release() const override {                                \
    if (ref_count_.Release()) {                                  \
      delete static_cast<const ClassName*>(this);                \
      return true;                                               \
    }                                                            \
    return false;                                                \
  }                                                              \
  bool HasOneRef() const override { return ref_count_.HasOneRef(); } \
                                                                 \
 private:                                                        \
  CefRefCount ref_count_

template <class T>
class CefRefPtr {
 public:
  CefRefPtr() = default;
  CefRefPtr(std::nullptr_t) {}
  CefRefPtr(T* p) : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  CefRefPtr(const CefRefPtr& other) : CefRefPtr(other.ptr_) {}
  template <class U>
  CefRefPtr(const CefRefPtr<U>& other) : CefRefPtr(other.get()) {}
  CefRefPtr(CefRefPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  ~CefRefPtr() {
    if (ptr_) ptr_->Release();
  }

  CefRefPtr& operator=(CefRefPtr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  friend bool operator==(const CefRefPtr& a, const CefRefPtr& b) { return a.ptr_ == b.ptr_; }
  friend bool operator!=(const CefRefPtr& a, const CefRefPtr& b) { return a.ptr_ != b.ptr_; }
  friend bool operator==(const CefRefPtr& a, std::nullptr_t) { return a.ptr_ == nullptr; }
  friend bool operator!=(const CefRefPtr& a, std::nullptr_t) { return a.ptr_ != nullptr; }
  // Ordered by address, so a std::set of references iterates in ascending pointer order.
  friend bool operator<(const CefRefPtr& a, const CefRefPtr& b) { return a.ptr_ < b.ptr_; }

 private:
  T* ptr_ = nullptr;
};
