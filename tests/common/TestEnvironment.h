#pragma once

#include <functional>

// Runs a test program: answers CTest's listing before any application object
// exists, gives the run fresh settings, registry, data and home folders (never
// the real home), and then calls run, which creates the application object the
// tests need and returns RUN_ALL_TESTS().
int RunTestProgram(int argc, char** argv, const std::function<int(int&, char**)>& run);
