#pragma once

// The identifiers the three capture hot keys are held under: start, pause
// and stop. Every registration and test of a slot's key uses its id.
constexpr int HotKeyIds[3] = {1010, 1011, 1012};
