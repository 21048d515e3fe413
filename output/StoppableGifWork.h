#pragma once

#include "gif/GIFTypes.h"

#include <functional>

class TGIFImage;

// Long work on an image (its save, its optimisation) that a close of the
// program may stop part way. stop is asked each time the image reports its
// progress on the calling thread (once a frame saved, once a frame or stage
// optimised); when it says true the work ends there. The image is then left
// as the stop found it, whole but part done, for its caller to drop.

// Runs work, asking stop as above; false when stop ended it.
bool RunStoppable(TGIFImage& image, const std::function<bool()>& stop, const std::function<void()>& work);

// The optimisations the create command and the folder batch choose: the
// colour-map one when colorMap, then the stages given (crop, merge; with
// no colour reduction). stop is asked before each stage as well; false
// when it ended them.
bool OptimizeStoppably(TGIFImage& image, bool colorMap, TGIFOptimizeOptions stages, const std::function<bool()>& stop);
