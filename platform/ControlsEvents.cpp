/*
 * Keeps one process-wide handler for exceptions from guarded events, and rethrows them to the
 * caller while none is set.
 */
#include "platform/ControlsEvents.h"

namespace {

TEventExceptionHandler& Handler()
{
  static TEventExceptionHandler handler;
  return handler;
}

} // namespace

void SetEventExceptionHandler(TEventExceptionHandler handler)
{
  Handler() = std::move(handler);
}

void HandleEventException(std::exception_ptr error)
{
  if (Handler())
    Handler()(error);
  else
    std::rethrow_exception(error);
}
