#pragma once

// The ThreadSanitizer build only (VELTO_TSAN): the run's Qt pool threads are
// left unjudged by the sanitizer, from the first test to the last.
void LeaveQtPoolThreadsUnjudged();
