// What the reader fuzz targets share: the sanitizer settings, a GUI
// application for drawing (fonts, painters) on the offscreen platform, and
// a run of one reader that may raise only the platform's exceptions.
#pragma once

#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Allocations past 300 MB fail (the reader then raises), so a refused huge
// size does not count as the fuzzer's out-of-memory finding; taking that much
// before refusing does.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=300"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(*argc, *argv);
  return 0;
}

inline void FuzzStream(const uint8_t* data, size_t size, TMemoryStream& stream)
{
  stream.Write(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
}

template <class F> void FuzzRun(F&& run)
{
  try {
    run();
  } catch (const Exception&) {
    // A clear refusal is the right answer to damaged input.
  }
}

// Loads the bytes as a G, then hands the picture to use (a copy, a drawing).
template <class G, class Use> void FuzzReader(const uint8_t* data, size_t size, Use&& use)
{
  TMemoryStream stream;
  FuzzStream(data, size, stream);
  FuzzRun([&] {
    G graphic;
    graphic.LoadFromStream(stream);
    use(graphic);
  });
}
