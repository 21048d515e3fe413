#pragma once

#include "platform/Exceptions.h"

// The GIF library's error: callers that catch EInvalidGraphic catch it too.
class GIFException : public EInvalidGraphic {
public:
  using EInvalidGraphic::EInvalidGraphic;
  const char* ClassName() const override { return "GIFException"; }
};
