// The converter's open command: the RIFF header check, the description of
// the file and its streams, and the first frame.
#include "output/FormAVIEditor.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "output/AviToBitmap.h"
#include "platform/Bitmap.h"
#include "platform/CodecLimits.h"
#include "platform/IniFiles.h"
#include "platform/RiffReader.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowLock.h"
#include "platform/ui/XPControls.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');
// The description covers this many streams; files stating more list only these.
constexpr int kStreamTable = 4;

uint32_t Le32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t LeI32(const uint8_t* p) { return static_cast<int32_t>(Le32(p)); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The four characters of a code, up to a zero byte.
QString FourCCText(const uint8_t* p)
{
  const size_t n = strnlen(reinterpret_cast<const char*>(p), 4);
  return QString::fromLatin1(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
}

// The first LIST of this form type inside parent, from the reader's position on.
bool FindList(RiffReader& riff, const RiffChunk& parent, uint32_t form, RiffChunk& list)
{
  for (;;) {
    if (riff.Descend(list, parent, kList) != 0)
      return false;
    if (list.FormType == form)
      return true;
    if (riff.Seek(list.End() + static_cast<int64_t>(list.Size & 1)) != 0)
      return false;
  }
}

// A quotient of the description: a zero divisor shows 0.
uint64_t Quotient(uint64_t a, uint64_t b) { return b ? a / b : 0; }

// The duration of one frame in whole ms (scale x 1000 / rate), at least 1 ms
// so that times can be divided by it.
int FramePeriod(uint32_t scale, uint32_t rate)
{
  const uint64_t period = Quotient(uint64_t{scale} * 1000, rate);
  return static_cast<int>(std::clamp<uint64_t>(period, 1, INT_MAX));
}

QString Num(int64_t value) { return QString::number(value); }

struct Field {
  const char* Label;
  int64_t Value;
};

// A block of the description: a blank line, its title, then "label<tab>value" lines.
void AddBlock(TMemoLines& lines, const char* title, std::initializer_list<Field> fields)
{
  lines.Add(QStringLiteral(" "));
  lines.Add(Txt(title));
  for (const Field& f : fields)
    lines.Add(Txt(f.Label) + u'\t' + Num(f.Value));
}

} // namespace

void TFormAVIEditor::ToolButOpenClick(TObject*)
{
  // An export borrows the reader: nothing is opened while it runs.
  if (FBusy)
    return;
  if (FReaderCalls > 0) {
    FOpenPending = true;
    return;
  }
  ++FReaderCalls;
  try {
    OpenAviFile();
  } catch (...) {
    --FReaderCalls;
    throw;
  }
  --FReaderCalls;
  RunPendingCommands();
}

void TFormAVIEditor::OpenAviFile()
{
  if (!OpenDialog1->Execute())
    return;
  FAviFileName = OpenDialog1->FileName();
  if (!CheckAviHeader(FAviFileName))
    return;
  ResetView();

  TCursorGuard hourglass;
  TLockWindowUpdate lock(Memo1);
  try {
    FReader = std::make_unique<TAviToBitmap>();
  } catch (const std::bad_alloc&) {
    ShowMessage(Txt("AviEdCannotCreate"));
    return;
  }
  // The count of the frames waits as a frame does: the window answers and
  // the count shows; a close, or another file asked for, gives it up. A
  // close of the main window waits for it.
  FReader->SetWaiting([this] { return KeepWaitingForFrame(); });
  bool opened = false;
  {
    TCloseWaits closeWaits(AVIForm);
    opened = FReader->Open(FAviFileName);
  }
  if (!opened) {
    FReader.reset();
    ShowCheckProgress();
    return;
  }
  FReaderFileName = FAviFileName;
  uint32_t formatSize = 0;
  if (!DescribeFile(formatSize))
    return;

  FSelectedFrames.clear();
  FRangeFrom = 0;
  FRangeTo = FAviFrameCount - 1;
  FWhichFrames = 0;
  FResize = false;
  Memo1->SetSelStart(0);
  ScrollBox1->HorzScrollBar()->SetPosition(0);
  ScrollBox1->VertScrollBar()->SetPosition(0);
  TStatusPanels& panels = *StatusBar1->Panels();
  panels[0]->SetText(FAviFileName);
  panels[1]->SetText(QString());
  panels[2]->SetText(Txt("AviEdTotal") + Num(FAviFrameCount));
  panels[3]->SetText(Txt("AviEdSelected") + Num(0));

  if (XPCheckBox1->Checked() || formatSize > 40) {
    update();
    return;
  }
  ShowFirstFrame();
}

bool TFormAVIEditor::DescribeFile(uint32_t& formatSize)
{
  AVIFILEINFO info;
  if (!FReader->ReadFileInfo(info))
    return false;
  TMemoLines& lines = *Memo1->Lines();
  AddBlock(lines, "AviEdMainInfo",
           {{"AviEdWidth", info.dwWidth},
            {"AviEdHeight", info.dwHeight},
            {"AviEdRate", static_cast<int64_t>(Quotient(info.dwRate, info.dwScale))},
            {"AviEdStreams", info.dwStreams},
            {"AviEdLength", info.dwLength}});
  lines.Add(Txt("AviEdFileType") + QString::fromLatin1(info.szFileType));
  // A file without video has no frames of its own, not those of the file before.
  FAviFrameCount = 0;
  FAviWidth = static_cast<int>(std::min<uint32_t>(info.dwWidth, INT_MAX));
  FAviHeight = static_cast<int>(std::min<uint32_t>(info.dwHeight, INT_MAX));
  FFramePeriod = FramePeriod(info.dwScale, info.dwRate);
  FExportFrameTime = FFramePeriod;

  PAVISTREAM table[kStreamTable];
  int found = 0;
  const int count = static_cast<int>(std::min<uint32_t>(info.dwStreams, kStreamTable));
  for (int i = 0; i < count; ++i) {
    if (Application)
      Application->ProcessMessages();
    if (FReader->GetStream(table[i], i))
      ++found;
  }
  if (found == 0) {
    ShowMessage(Txt("AviEdNoStream"));
    FReader.reset();
    return false;
  }
  for (int i = 0; i < count; ++i)
    if (table[i]) {
      if (Application)
        Application->ProcessMessages();
      DescribeStream(table[i], formatSize);
    }
  return true;
}

void TFormAVIEditor::DescribeStream(PAVISTREAM& stream, uint32_t& formatSize)
{
  TMemoLines& lines = *Memo1->Lines();
  AVISTREAMINFO info{};
  FReader->ReadStreamInfo(stream, info);
  const QString name =
      QString::fromLatin1(info.szName, static_cast<qsizetype>(strnlen(info.szName, sizeof info.szName)));
  const int64_t rate = static_cast<int64_t>(Quotient(info.dwRate, info.dwScale));
  uint8_t format[40] = {};
  if (info.fccType == streamtypeVIDEO) {
    FAviWidth = std::max(0, info.rcFrame.right - info.rcFrame.left);
    FAviHeight = std::max(0, info.rcFrame.bottom - info.rcFrame.top);
    FAviFrameCount = static_cast<int>(std::min<uint32_t>(info.dwLength, INT_MAX));
    AddBlock(lines, "AviEdVideoInfo",
             {{"AviEdFrameWidth", FAviWidth},
              {"AviEdFrameHeight", FAviHeight},
              {"AviEdFirstFrame", info.dwStart},
              {"AviEdLastFrame", int64_t{FAviFrameCount} - 1},
              {"AviEdFrameCount", FAviFrameCount},
              {"AviEdPriority", info.wPriority},
              {"AviEdLanguage", info.wLanguage},
              // -1 (the codec's default quality) is stored in the unsigned field.
              {"AviEdQuality", static_cast<int32_t>(info.dwQuality)},
              {"AviEdStreamRate", rate}});
    lines.Add(Txt("AviEdName") + name);
    format[0] = 40;
    if (FReader->ReadVideoFormat(stream, format)) {
      formatSize = Le32(format);
      AddBlock(lines, "AviEdBitmapInfo",
               {{"AviEdBitmapWidth", LeI32(format + 4)},
                {"AviEdBitmapHeight", LeI32(format + 8)},
                {"AviEdBitCount", Le16(format + 14)},
                {"AviEdImageSize", Le32(format + 20)},
                {"AviEdColorsUsed", Le32(format + 32)}});
    }
  } else if (info.fccType == streamtypeAUDIO) {
    AddBlock(lines, "AviEdAudioInfo",
             {{"AviEdAudioPriority", info.wPriority},
              {"AviEdAudioLength", info.dwLength},
              {"AviEdAudioSkew", info.dwInitialFrames},
              {"AviEdSampleSize", info.dwSampleSize},
              {"AviEdAudioRate", rate}});
    lines.Add(Txt("AviEdName") + name);
    // The sound's format, read as far as a WAVEFORMATEX goes.
    if (FReader->ReadVideoFormat(stream, format))
      AddBlock(lines, "AviEdWavInfo",
               {{"AviEdWavFormat", Le16(format)},
                {"AviEdWavChannels", Le16(format + 2)},
                {"AviEdWavSamples", Le32(format + 4)},
                {"AviEdWavBits", Le16(format + 14)}});
  } else if (info.fccType == streamtypeTEXT) {
    AddBlock(lines, "AviEdTextInfo", {{"AviEdAudioLength", info.dwLength}});
    lines.Add(Txt("AviEdName") + name);
  } else {
    return;
  }
  FReader->ReleaseStream(stream);
}

void TFormAVIEditor::ShowFirstFrame()
{
  // A frame too large to hold is refused before any memory is taken, and
  // before the stream opens: a window that cannot show a frame checks none.
  const bool fits = FAviWidth == 0 || FAviHeight == 0 || PictureFits(FAviWidth, FAviHeight, 24);
  const bool opened = fits && FReader->OpenVideoStream();
  try {
    if (!fits)
      OutOfResources();
    FFrameBitmap->SetSize(FAviWidth, FAviHeight);
  } catch (const Exception&) {
    FFrameBitmap = std::make_unique<TBitmap>();
    FFrameBitmap->SetPixelFormat(pf24bit);
    ShowMessage(Txt("AviReaderNoMemory"));
    update();
    return;
  }
  FNewWidth = FAviWidth;
  FNewHeight = FAviHeight;
  FResize = false;
  if (!opened)
    return;
  // The check of the frames has started with the stream: its progress shows.
  ShowCheckProgress();
  if (!FReader->CheckDone())
    FCheckTimer->start();
  FFrameReady = true;
  const bool shown = ReaderGetFrame(0, FFrameBitmap.get());
  // Frame 0 alone without a picture (a damaged first chunk) leaves the
  // frames after it to be stepped to; a stream that cannot be decoded, or
  // no memory, or a file given up meanwhile leaves the window as it is.
  if (!shown && (!FReader || !FReader->FrameAloneFailed() || FAviFrameCount <= 1)) {
    update();
    return;
  }
  ScrollBox1->HorzScrollBar()->SetRange(FAviWidth + 2);
  ScrollBox1->VertScrollBar()->SetRange(FAviHeight + 2);
  Panel3->SetBounds(0, 0, FAviWidth + 2, FAviHeight + 2);
  PaintBox1->SetBounds(0, 0, FAviWidth, FAviHeight);
  PaintBox1->Repaint();
  Edit1->SetText(QStringLiteral("1"));
  // The exports wait for a picture on view, as save and copy do.
  FNoPictureYet = !shown;
  EnableFrameCommands(true);
  SetFrameShown(shown);
}

void TFormAVIEditor::EnableFrameCommands(bool enable)
{
  for (TControl* control : std::initializer_list<TControl*>{Edit1, Edit2, CSpinButton1, CSpinButton2})
    control->SetEnabled(enable);
  for (TAction* action : {ActionSelect, ActionSelectAll})
    action->SetEnabled(enable);
  XPCheckBox2->SetEnabled(enable);
  FFrameCommandsOn = enable;
  UpdateFrameCommands();
}

void TFormAVIEditor::ResetView()
{
  FFrameReady = false;
  Edit1->SetText(QStringLiteral("0"));
  Edit2->SetText(QStringLiteral("0"));
  FFrameWaits = false;
  FFrameUnshown = false;
  FNoPictureYet = false;
  EnableFrameCommands(false);
  XPCheckBox2->SetCheckedSilently(false);
  FReader.reset();
  FFrameBitmap = std::make_unique<TBitmap>();
  FFrameBitmap->SetPixelFormat(pf24bit);
  PaintBox1->SetBounds(0, 0, 0, 0);
  Panel3->SetBounds(0, 0, 0, 0);
  update();
}

bool TFormAVIEditor::CheckAviHeader(const QString& path)
{
  std::unique_ptr<RiffReader> riff = RiffReader::Open(path);
  if (!riff)
    return false;
  RiffChunk avi, hdrl, strl, strh, strf;
  if (riff->DescendRiff(avi) != 0 || avi.FormType != MakeFourCC('A', 'V', 'I', ' ')) {
    MessageDlg(Txt("AviEdNotAvi"), mtError, mbOK);
    return false;
  }
  if (!FindList(*riff, avi, MakeFourCC('h', 'd', 'r', 'l'), hdrl) ||
      !FindList(*riff, hdrl, MakeFourCC('s', 't', 'r', 'l'), strl) ||
      riff->Descend(strh, strl, MakeFourCC('s', 't', 'r', 'h')) != 0)
    return false;
  uint8_t type[4] = {};
  riff->Read(type, static_cast<int64_t>(std::min<uint64_t>(strh.Size, sizeof type)));
  Memo1->Clear();
  Memo1->Lines()->Add(FourCCText(type));
  if (riff->Seek(strh.End() + static_cast<int64_t>(strh.Size & 1)) != 0 ||
      riff->Descend(strf, strl, MakeFourCC('s', 't', 'r', 'f')) != 0)
    return false;
  // Only the bitmap header is looked at; a short format reads as zeros.
  uint8_t header[40] = {};
  riff->Read(header, static_cast<int64_t>(std::min<uint64_t>(strf.Size, sizeof header)));
  const uint32_t compression = Le32(header + 16);
  switch (compression) {
  case 0: Memo1->Lines()->Add(Txt("AviEdNoCompression")); break;
  case 1: Memo1->Lines()->Add(Txt("AviEdCompression").arg(QStringLiteral("RLE8"))); break;
  case 2: Memo1->Lines()->Add(Txt("AviEdCompression").arg(QStringLiteral("RLE4"))); break;
  case 3: Memo1->Lines()->Add(Txt("AviEdBitfields")); break;
  default: {
    const QString fourcc = FourCCText(header + 16);
    Memo1->Lines()->Add(Txt("AviEdCompression").arg(fourcc));
    Memo1->Lines()->Add(Txt("AviEdCodecBy").arg(GetCodecMaker(fourcc).toUpper()));
  }
  }
  return true;
}

QString TFormAVIEditor::GetCodecMaker(const QString& fourcc)
{
  QString maker = QStringLiteral("Unknown");
  const QString folder =
      AVIForm ? AVIForm->FProgramFolder : QCoreApplication::applicationDirPath() + QStringLiteral("/");
  try {
    TIniFile ini(folder + QStringLiteral("codecs.info"));
    if (ini.SectionExists(QStringLiteral("Codecs")) && ini.ValueExists(QStringLiteral("Codecs"), fourcc))
      maker = ini.ReadString(QStringLiteral("Codecs"), fourcc, maker);
  } catch (const Exception&) {
    // An unreadable list only leaves the maker unknown.
  }
  return maker;
}
