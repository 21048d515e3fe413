// The wipe tool's frames: picture 1's part of the overlap revealed over
// picture 2's part by the chosen method, N + 1 steps and the part itself.
#include "morph/FormMorfing2.h"

#include "morph/render/PixelCopy.h"
#include "morph/render/TransitionFrame.h"
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

namespace {

constexpr int kDiamond = 12;

// The length of the overlap along one axis: picture 1 of size1 at offset
// inside picture 2 of size2.
int OverlapLength(int size1, int size2, int offset)
{
  return offset >= 0 ? std::min(size1, size2 - offset) : std::min(size2, size1 + offset);
}

} // namespace

void TFormMorfing2::GenerateMorphFrames()
{
  const int width = OverlapLength(FPicture1->Width(), FPicture2->Width(), FPicture1Left);
  const int height = OverlapLength(FPicture1->Height(), FPicture2->Height(), FPicture1Top);
  PaintBox3->SetBounds(0, 0, FPicture2->Width(), FPicture2->Height());
  const int n = FStepCount;
  // Picture 2 made smaller after picture 1 was placed may leave no overlap:
  // then there is nothing to wipe and no frame is made.
  if (width > 0 && height > 0 && n > 0) {
    TBitmap part;
    part.SetPixelFormat(pf24bit);
    part.SetSize(width, height);
    CopyRect(part, 0, 0, width, height, *FPicture1, std::max(-FPicture1Left, 0), std::max(-FPicture1Top, 0));
    const TWipeBackground background{*FPicture2, FPicture1Left, FPicture1Top};
    const int dx = width / n;
    const int dy = height / n;
    const int s = 50 / n;
    for (int i = 0; i <= n; ++i) {
      auto frame = std::make_unique<TBitmap>();
      if (FMethod == kDiamond)
        RenderTransitionFrame(*frame, part, 0, 0, i * s, FMethod, background);
      else
        RenderTransitionFrame(*frame, part, i * dx, i * dy, 0, FMethod, background);
      FFrames.push_back(std::move(frame));
    }
    auto last = std::make_unique<TBitmap>();
    last->Assign(part);
    FFrames.push_back(std::move(last));
  }
  FFramesDirty = false;
}
