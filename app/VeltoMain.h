#pragma once

#include "platform/Edition.h"

// The program's entry sequence, shared by both editions' main().
int RunVelto(int argc, char** argv, Edition edition);
