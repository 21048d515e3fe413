#include "tests/gif/ThreadRefusal.h"

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

namespace {
std::atomic<bool> Refusing{false};
std::atomic<int> Allowed{0};
std::atomic<int> RefusedCount{0};
} // namespace

// Replaces the C library's (or a sanitizer's) pthread_create for this
// program; the real one is the next definition in the search order.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg)
{
  using TCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<TCreate>(dlsym(RTLD_NEXT, "pthread_create"));
  if (Refusing && Allowed.fetch_sub(1) <= 0) {
    ++RefusedCount;
    return EAGAIN;
  }
  return real(thread, attr, start, arg);
}

TThreadRefusal::TThreadRefusal(int allowed)
{
  Allowed = allowed;
  RefusedCount = 0;
  Refusing = true;
}

TThreadRefusal::~TThreadRefusal() { Refusing = false; }

int TThreadRefusal::Refused() const { return RefusedCount; }
