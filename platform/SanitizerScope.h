#pragma once

// What the ThreadSanitizer build (VELTO_TSAN) needs to know of code whose
// ordering it cannot see; nothing in any other build.
//
// TSanUnjudgedCall: the calling thread's own memory accesses inside the
// scope are not recorded. Only around a call into a library that orders the
// call with its own locks, built without the sanitizer, so that the call's
// accesses would be reported against the library's own on other threads.

#if defined(__SANITIZE_THREAD__)
// The sanitizer runtime's dynamic annotations.
extern "C" {
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}

class TSanUnjudgedCall {
public:
  TSanUnjudgedCall()
  {
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
  }
  ~TSanUnjudgedCall()
  {
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
  }
  TSanUnjudgedCall(const TSanUnjudgedCall&) = delete;
  TSanUnjudgedCall& operator=(const TSanUnjudgedCall&) = delete;
};

// Whether a codec may run threads of its own. Not in this build: libav's
// codec threads hand pictures and packets to each other and back with
// atomic counters the sanitizer cannot see, so it would take every access
// of theirs for a race.
inline constexpr bool CodecsMayRunThreads = false;

// Whether a reader may share a picture's buffer with the thread that
// decoded it. Not in this build: the buffer goes back to that thread's pool
// through libav's atomic counters, which the sanitizer cannot see, so it
// would take the pool's next use of the buffer for a race with the reader.
inline constexpr bool PicturesMayBeShared = false;
#else
class TSanUnjudgedCall {
public:
  // Not defaulted: a scope object of a trivial type would be an unused variable.
  TSanUnjudgedCall() {}
  TSanUnjudgedCall(const TSanUnjudgedCall&) = delete;
  TSanUnjudgedCall& operator=(const TSanUnjudgedCall&) = delete;
};

inline constexpr bool CodecsMayRunThreads = true;
inline constexpr bool PicturesMayBeShared = true;
#endif
