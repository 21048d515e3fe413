#include "output/CodecChoose.h"

#include "output/FormCodecList.h"
#include "output/HourGlass.h"
#include "platform/RiffReader.h"
#include "platform/Texts.h"

bool ICCompressorChoose(QWidget* owner, unsigned flags, const BITMAPINFO* format, COMPVARS& cv, const QString& title,
                        int periodMs)
{
  if (!format)
    return false;
  const BITMAPINFOHEADER& h = format->bmiHeader;
  std::vector<AviEncoderInfo> encoders;
  {
    // Each encoder is opened once to see whether it takes the format.
    HourGlass hourglass;
    encoders = ListAviEncoders(h.biWidth, h.biHeight, h.biBitCount, periodMs);
  }
  // The way back to plain frames, as the system's list offers it first.
  encoders.insert(encoders.begin(), AviEncoderInfo{kUncompressedHandler, Txt("AviOptNoCompression"), QString()});
  TFormCodecList list(owner, title, std::move(encoders), flags);
  if (list.ShowModal() != mrOk)
    return false;
  const AviEncoderInfo* chosen = list.Chosen();
  if (!chosen)
    return false;
  cv.dwFlags |= ICMF_COMPVARS_VALID;
  cv.fccType = MakeFourCC('v', 'i', 'd', 'c');
  cv.fccHandler = chosen->Handler;
  cv.lKey = list.KeyFrames();
  cv.lDataRate = list.DataRate();
  cv.lQ = list.Quality();
  cv.Description = chosen->Description;
  cv.Driver = chosen->Driver;
  return true;
}

bool ICGetInfo(const COMPVARS& cv, ICINFO& info)
{
  if (cv.fccHandler == 0 || cv.Description.isEmpty())
    return false;
  // Plain frames have no driver.
  info.fccHandler = cv.fccHandler;
  info.szDescription = cv.Description;
  info.szDriver = cv.Driver;
  return true;
}

void ICCompressorFree(COMPVARS& cv)
{
  cv.Description.clear();
  cv.Driver.clear();
}
