/*
 * Lets the user choose how AVI frames are compressed and keeps the answer in TMainFormState.
 * ChooseAviCodec runs the depth dialog, builds a format block from the stored depth and size,
 * shows the codec list for it and turns the answer into compress options. ResetCodecForSize puts
 * the choice back to uncompressed when the frame size changes.
 */
#include "output/CodecChoice.h"

#include "app/MainFormState.h"
#include "output/CodecChoose.h"
#include "output/FormSetPixel.h"
#include "platform/RiffReader.h"
#include "platform/Texts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"

void ShowCodecLabels(const TMainFormState& s, const CodecLabels& labels)
{
  labels.PixelFormat->SetCaption(Txt("AviOptPixelFormat") + QString::number(s.FAviBitsPerPixel));
  labels.Codec->SetCaption(Txt("AviOptCodec") + s.FAviCodecName);
  labels.Driver->SetCaption(Txt("AviOptDriver") + s.FAviCodecDriver);
}

void ChooseAviCodec(TForm& dialog, TMainFormState& s, const CodecLabels& labels, int periodMs)
{
  {
    TFormSetPixel pixel(&dialog, s);
    if (pixel.ShowModal() != mrOk)
      return;
  }
  // The result needs no check: a failed build leaves a null block, for which ICCompressorChoose
  // returns false.
  BuildCodecBitmapInfo(s.FAviBitsPerPixel, s.FAviOptionsWidth, s.FAviOptionsHeight);
  COMPVARS cv;
  cv.cbSize = 64;
  if (!ICCompressorChoose(&dialog, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, GetCodecBitmapInfo(), cv,
                          Txt("CodecListCaption"), periodMs))
    return;
  ICINFO info;
  info.dwSize = 568;
  if (!ICGetInfo(cv, info)) {
    ShowMessage(Txt("CodecInfoFailed"));
    ICCompressorFree(cv);
    return;
  }
  s.FAviCodecName = info.szDescription;
  s.FAviCodecDriver = info.szDriver;
  ShowCodecLabels(s, labels);
  AVICOMPRESSOPTIONS& o = s.FAviCompressOptions;
  // Cleared first because the flags below are only ORed in; an earlier codec's key frames or data
  // rate would otherwise remain.
  o = AVICOMPRESSOPTIONS{};
  if (cv.fccHandler == kUncompressedHandler) {
    // Without compression: all zero, as at the start.
    ICCompressorFree(cv);
    return;
  }
  o.fccType = MakeFourCC('v', 'i', 'd', 's');
  o.fccHandler = cv.fccHandler;
  if (cv.lKey != 0) {
    o.dwKeyFrameEvery = static_cast<uint32_t>(cv.lKey);
    o.dwFlags |= AVICOMPRESSF_KEYFRAMES;
  }
  o.dwQuality = static_cast<uint32_t>(cv.lQ);
  if (cv.lDataRate != 0) {
    // KB/s become bytes per second: 300 gives 307200.
    o.dwBytesPerSecond = static_cast<uint32_t>(cv.lDataRate) << 10;
    o.dwFlags |= AVICOMPRESSF_DATARATE;
  }
  ICCompressorFree(cv);
}

void ResetCodecForSize(TMainFormState& s, int width, int height)
{
  // An unchanged size keeps the codec already chosen.
  if (s.FAviOptionsWidth == width && s.FAviOptionsHeight == height)
    return;
  s.FAviBitsPerPixel = 24;
  // The frames are written in the depth the dialogs then show.
  s.FAviPixelFormat = pf24bit;
  s.FAviCodecName = Txt("AviOptNoCompression");
  s.FAviCodecDriver.clear();
  s.FAviOptionsWidth = width;
  s.FAviOptionsHeight = height;
  s.FAviCompressOptions = AVICOMPRESSOPTIONS{};
}
