#pragma once

#include <QString>

class TFormMorfing2;
class TFormTween;
class TGIFImage;

// The two outputs of each transition tool, by the names its commands use.
// The GIF builders add picture 2 and frames 1.. to the empty image and give
// false when the user broke off; the AVI writers give "Success" or "Error".
bool BuildTweenGif(TFormTween* window, TGIFImage& image, int delay);
QString WriteTweenAvi(TFormTween* window, const QString& path);
bool BuildMorphGif(TFormMorfing2* window, TGIFImage& image, int delay);
QString WriteMorphAvi(TFormMorfing2* window, const QString& path);
