// The codec choice, the AVI options dialog and the sound dialog, driven
// headless with a sound player that only records.
#include "app/AVIForm.h"
#include "output/AviOptionsForm.h"
#include "output/AviWriter.h"
#include "output/CodecBitmapInfo.h"
#include "output/FormAddSound.h"
#include "output/FormCodecList.h"
#include "output/FormSelCodec.h"
#include "output/FormSetPixel.h"
#include "output/WavDuration.h"
#include "output/WavDurationText.h"
#include "platform/Edition.h"
#include "platform/RiffReader.h"
#include "platform/SoundPlayer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/StartupWizard.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WavFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Records what the dialogs ask of the sound; refuses when told to.
class RecordingPlayer : public SoundPlayer {
public:
  // Not owned: the list must outlive the player, which the fixture ensures by taking the player
  // out in TearDown.
  QStringList* Log;
  bool Refuse;
  RecordingPlayer(QStringList* log, bool refuse) : Log(log), Refuse(refuse) {}
  bool Play(const QString& path) override
  {
    // Logged before the answer is given, so a refused call shows in the log too.
    Log->append("play " + path);
    return !Refuse;
  }
  void Stop() override { Log->append("stop"); }
};

// Gives each test its own settings, an empty directory for its WAV files and a player that logs
// into `played`. The edition, the default locale, the sound player and the codec bitmap info are
// shared by the whole process, which is why SetUp sets the first three and TearDown clears up
// after the test.
class AviDialogsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The captions are compared as Russian text, and the numbers in them need the decimal comma of
    // the locale set next.
    SetEdition(Edition::Russian);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    dir = TestTempDir() + "/dialogs-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run would otherwise still be there, and "missing.wav" has to be
    // missing.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // SetSoundPlayer hands back the player it replaces; it is kept here so that TearDown can put
    // it back.
    previous = SetSoundPlayer(std::make_unique<RecordingPlayer>(&played, false));
    s.FAviFrameTime = 1000;
    s.FAviOptionsWidth = 100;
    s.FAviOptionsHeight = 50;
    s.FAviCodecName = "без сжатия";
  }
  void TearDown() override
  {
    // This also destroys the recording player while the list it writes to still exists.
    SetSoundPlayer(std::move(previous));
    FreeCodecBitmapInfo();
    QLocale::setDefault(previousLocale);
  }
  // The recording player from SetUp is dropped here, but `previous` still holds the one to
  // restore. The new player logs into the same list.
  void Refusing() { SetSoundPlayer(std::make_unique<RecordingPlayer>(&played, true)); }

  // Writes a WAV into the test's directory and returns its path. With the defaults a second of
  // sound is 176400 bytes, so 8820 bytes last 50 ms. The file is closed when the function returns,
  // so a dialog can read it at once.
  QString Wav(const QString& name, uint32_t dataBytes, uint16_t formatTag = 1, uint32_t rate = 44100)
  {
    WavSpec spec;
    spec.FormatTag = formatTag;
    spec.Rate = rate;
    spec.DataSize = dataBytes;
    const QString path = dir + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(MakeWav(spec));
    return path;
  }

  // The settings the dialogs read when they are built and write back to; a test fills them in
  // before it makes a form.
  TMainFormState s;
  QString dir;
  QStringList played;
  std::unique_ptr<SoundPlayer> previous;
  // Built before SetUp runs, so it holds the default locale from before the test changed it.
  QLocale previousLocale;
};

// Runs the codec button of a dialog: "bits" in the depth dialog, then
// `act` on the codec list (which closes it).
void ChooseCodec(TXiButton* button, int bitsIndex, const std::function<void(TFormCodecList&)>& act)
{
  // Set only inside the inner callback. Without the check at the end, a list that never opened
  // would let the test pass with `act` never run.
  bool listed = false;
  // The list's watch starts while the depth dialog is up, so that one does not count.
  TModalWatch list;
  // The button opens two modal windows in turn, so the callbacks are nested: the first answers the
  // depth dialog and leaves a watch for the codec list that follows.
  TModalWatch depth = WhenFormShownModal([&](TForm* window) {
    auto* pixel = dynamic_cast<TFormSetPixel*>(window);
    ASSERT_NE(pixel, nullptr);
    // Stored in the outer variable so that the watch outlives this callback; the list opens only
    // after the depth dialog has closed.
    list = WhenFormShownModal([&](TForm* inner) {
      auto* codecs = dynamic_cast<TFormCodecList*>(inner);
      ASSERT_NE(codecs, nullptr);
      listed = true;
      act(*codecs);
    });
    // The index counts buttons, not bits: 0 is 1 bit, 2 is 8 bits, 3 is 16 bits and 4 is 24 bits.
    pixel->RadioButtons[bitsIndex]->SetChecked(true);
    pixel->XiButton1->Click();
  });
  button->Click();
  EXPECT_TRUE(listed);
}

} // namespace

TEST(CodecBitmapInfo, LayoutByDepth)
{
  ASSERT_TRUE(BuildCodecBitmapInfo(8, 100, 50));
  uint8_t* bits = nullptr;
  const BITMAPINFO* info = GetCodecBitmapInfo(&bits);
  ASSERT_NE(info, nullptr);
  // The 40-byte header, 256 colours of 4 bytes and 100 x 50 pixels of one byte: 40 + 1024 + 5000 =
  // 6064.
  EXPECT_EQ(CodecBitmapInfoSize(), 6064u);
  EXPECT_EQ(info->bmiHeader.biSize, 40u);
  EXPECT_EQ(info->bmiHeader.biSizeImage, 5000u);
  EXPECT_EQ(info->bmiHeader.biClrUsed, 256u);
  // The pixels follow the colour table directly, in the same block as the header.
  EXPECT_EQ(bits, reinterpret_cast<const uint8_t*>(info) + 40 + 1024);
  // A new 8-bit bitmap supplies the palette to compare with, so the test holds no colour values of
  // its own.
  TBitmap fresh;
  fresh.SetPixelFormat(pf8bit);
  ASSERT_EQ(fresh.ColorTable().size(), 256u);
  const RGBQUAD* colors = info->bmiColors;
  EXPECT_EQ(colors[255].rgbRed, fresh.ColorTable()[255].rgbRed);
  EXPECT_EQ(colors[9].rgbGreen, fresh.ColorTable()[9].rgbGreen);

  // At 24 bits there is no colour table. A row is 300 bytes, already a multiple of four, so the
  // size is 40 + 15000.
  ASSERT_TRUE(BuildCodecBitmapInfo(24, 100, 50));
  info = GetCodecBitmapInfo();
  EXPECT_EQ(info->bmiHeader.biSizeImage, 300u * 50u);
  EXPECT_EQ(info->bmiHeader.biClrUsed, 0u);
  EXPECT_EQ(CodecBitmapInfoSize(), 40u + 15000u);
  FreeCodecBitmapInfo();
  // `bits` still holds the address from the 8-bit build, so the null below shows that the call
  // clears it even when there is nothing to return.
  EXPECT_EQ(GetCodecBitmapInfo(&bits), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST_F(AviDialogsTest, SetPixelOpensAtTheStoredDepth)
{
  struct Case {
    int Stored;
    int Checked; // index of the checked button
  };
  // Depths 16 and 1 have buttons of their own; 15 and 0 fall back to button 4, which is 24 bits.
  for (const Case c : {Case{16, 3}, Case{1, 0}, Case{15, 4}, Case{0, 4}}) {
    s.FAviBitsPerPixel = c.Stored;
    TFormSetPixel form(nullptr, s);
    // All six buttons are looked at, so a second checked one would fail the test as well.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(form.RadioButtons[i]->Checked(), i == c.Checked) << c.Stored << " button " << i;
  }
  // Starts from 24 so that the 8 stored by OK is a real change. The depth and the pixel format are
  // two fields and have to agree.
  s.FAviBitsPerPixel = 24;
  TFormSetPixel form(nullptr, s);
  form.RadioButtons[2]->SetChecked(true);
  form.XiButton1Click(nullptr);
  EXPECT_EQ(s.FAviBitsPerPixel, 8);
  EXPECT_EQ(s.FAviPixelFormat, pf8bit);
}

TEST_F(AviDialogsTest, ChosenCodecIsStoredAndKeptAfterCancel)
{
  TColorDialog colors;
  TAviOptionsForm form(nullptr, s, colors);
  ChooseCodec(form.XiButton4, 4, [](TFormCodecList& list) {
    // SelectHandler returns false when the codec is not in the list. The assertion then leaves
    // only this callback, with the list still unanswered.
    ASSERT_TRUE(list.SelectHandler(MakeFourCC('M', 'J', 'P', 'G')));
    list.CheckKeyFrames->SetChecked(true);
    list.SpinKeyFrames->SetValue(10);
    list.TrackBar1->SetPosition(75);
    list.CheckDataRate->SetChecked(true);
    list.SpinDataRate->SetValue(300);
    list.XiButton1->Click();
  });
  const AVICOMPRESSOPTIONS& o = s.FAviCompressOptions;
  EXPECT_EQ(o.fccType, MakeFourCC('v', 'i', 'd', 's'));
  EXPECT_EQ(o.fccHandler, MakeFourCC('M', 'J', 'P', 'G'));
  EXPECT_EQ(o.dwKeyFrameEvery, 10u);
  // The track bar counts in percent and the option in hundredths of a percent: 75 x 100 = 7500.
  EXPECT_EQ(o.dwQuality, 7500u);
  // The box counts in kilobytes of 1024 bytes: 300 x 1024 = 307200.
  EXPECT_EQ(o.dwBytesPerSecond, 307200u);
  // The data rate flag, 2, and the key frame flag, 4, one for each box ticked above.
  EXPECT_EQ(o.dwFlags, 6u);
  EXPECT_EQ(form.LabelPixelFormat->Caption(), "Пиксельный формат: 24");
  EXPECT_EQ(form.LabelCodec->Caption(), "Кодек: " + s.FAviCodecName);
  EXPECT_FALSE(s.FAviCodecName.isEmpty());
  EXPECT_FALSE(s.FAviCodecDriver.isEmpty());

  // "Отменить" closes without undoing the choice.
  TModalWatch cancel =
      WhenFormShownModal([](TForm* window) { dynamic_cast<TAviOptionsForm*>(window)->XiButton2->Click(); });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  // The choice went into the settings when the codec list closed, so cancelling the options dialog
  // has nothing to take back.
  EXPECT_EQ(s.FAviCompressOptions.fccHandler, MakeFourCC('M', 'J', 'P', 'G'));
  // Closing the dialog also frees the bitmap info that was built for the codec list.
  EXPECT_EQ(GetCodecBitmapInfo(), nullptr);
}

// "without compression" heads the list, so a user can go back to plain
// frames: choosing it stores the uncompressed settings.
TEST_F(AviDialogsTest, TheListOffersAWayBackToNoCompression)
{
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    SetEdition(edition);
    const QString none = edition == Edition::Russian ? "без сжатия" : "without compression";
    // Starts with a codec in place, so that the name, the driver and the options each have
    // something to lose.
    s.FAviCodecName = "MJPG";
    s.FAviCodecDriver = "libavcodec";
    s.FAviCompressOptions.fccType = MakeFourCC('v', 'i', 'd', 's');
    s.FAviCompressOptions.fccHandler = MakeFourCC('M', 'J', 'P', 'G');
    s.FAviCompressOptions.dwQuality = 7500;
    TFormSelCodec form(nullptr, s);
    QString first;
    ChooseCodec(form.XiButton4, 4, [&](TFormCodecList& list) {
      first = list.ListBox1->Items()->Strings(0);
      // The list opens on its first row although MJPG is stored, so OK alone picks "no
      // compression".
      EXPECT_EQ(list.ListBox1->ItemIndex(), 0);
      list.XiButton1->Click();
    });
    EXPECT_EQ(first, none);
    EXPECT_EQ(s.FAviCodecName, none);
    EXPECT_TRUE(s.FAviCodecDriver.isEmpty());
    AVICOMPRESSOPTIONS zero;
    // memcmp looks at padding bytes too, so the reference is zeroed as raw memory and not field by
    // field.
    std::memset(static_cast<void*>(&zero), 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&zero, &s.FAviCompressOptions, sizeof zero), 0);
    EXPECT_EQ(form.LabelCodec->Caption(), (edition == Edition::Russian ? "Кодек: " : "Codec: ") + none);
  }
  // The edition is global and has to go back to Russian for the tests that follow.
  SetEdition(Edition::Russian);
}

TEST_F(AviDialogsTest, CancelledCodecListChangesNothing)
{
  TFormSelCodec form(nullptr, s);
  // Button 2 is 8 bits. The depth dialog is answered with OK and only the codec list is cancelled.
  ChooseCodec(form.XiButton4, 2, [](TFormCodecList& list) { list.XiButton2->Click(); });
  EXPECT_EQ(s.FAviCompressOptions.fccHandler, 0u);
  EXPECT_EQ(s.FAviCodecName, "без сжатия");
  // The depth was answered with OK, so it stays.
  EXPECT_EQ(s.FAviBitsPerPixel, 8);
  EXPECT_EQ(form.LabelSize->Caption(), "Размер: 100x50");
}

TEST_F(AviDialogsTest, CinepakIsNotListedAtAnOddSize)
{
  s.FAviOptionsWidth = 101;
  s.FAviOptionsHeight = 51;
  TFormSelCodec form(nullptr, s);
  // Both start at the opposite of what is expected, so the test fails if the callback never runs.
  bool mjpg = false, cvid = true;
  ChooseCodec(form.XiButton4, 4, [&](TFormCodecList& list) {
    mjpg = list.SelectHandler(MakeFourCC('M', 'J', 'P', 'G'));
    cvid = list.SelectHandler(MakeFourCC('c', 'v', 'i', 'd'));
    // Cancelled, because the test only asks what is listed.
    list.XiButton2->Click();
  });
  EXPECT_TRUE(mjpg);
  EXPECT_FALSE(cvid);
}

TEST(WavDurationText, MillisecondsThenSeconds)
{
  SetEdition(Edition::Russian);
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  // Below 1000 the text counts whole milliseconds; from 1000 on it counts seconds with one
  // decimal. 1234567 ms are 1234.567 s, shown as 1234,6 with a no-break space between the
  // thousands.
  const std::pair<int, const char*> cases[] = {
      {0, "Длительность: 0 мсек"},
      {999, "Длительность: 999 мсек"},
      {1000, "Длительность: 1,0 сек"},
      {2500, "Длительность: 2,5 сек"},
      {1234567, "Длительность: 1\u00A0234,6 сек"},
  };
  for (const auto& [ms, text] : cases)
    EXPECT_EQ(WavDurationText(ms, russian), QString::fromUtf8(text)) << ms;
  SetEdition(Edition::English);
  // The words follow the edition and the number follows the locale passed in, hence the decimal
  // point here.
  EXPECT_EQ(WavDurationText(2500, QLocale::c()), "Duration: 2.5 sec");
  SetEdition(Edition::Russian);
}

TEST_F(AviDialogsTest, AviOptionsShowTheSettings)
{
  s.FSaveFileName = "/tmp/x.avi";
  s.FAviFrameTime = 250;
  s.FShowAviOptions = false;
  // Two seconds and a half: 352800 + 88200 bytes at 176400 a second, which matches the 2500 ms
  // stored below.
  s.FWavFile = Wav("a.wav", 44100 * 4 * 2 + 44100 * 2);
  s.FWavDurationMs = 2500;
  s.FAddSound = true;
  s.FAviBackColor = 0x00FF00;
  TColorDialog colors;
  TAviOptionsForm form(nullptr, s, colors);
  EXPECT_EQ(form.Caption(), "/tmp/x.avi");
  EXPECT_EQ(form.CSpinEdit1->Value(), 250);
  EXPECT_EQ(form.CSpinEdit1->MinValue(), 10);
  EXPECT_EQ(form.CSpinEdit1->MaxValue(), 10000);
  EXPECT_EQ(form.CSpinEdit1->Increment(), 10);
  EXPECT_FALSE(form.XPCheckBox1->Checked());
  EXPECT_TRUE(form.Sound.AddCheck->Checked());
  EXPECT_EQ(form.Sound.DurationPanel->Caption(), "Длительность: 2,5 сек");
  EXPECT_TRUE(form.Sound.PlayButton->Enabled());
  EXPECT_EQ(form.Sound.ColorPanel->Color(), 0x00FF00);
  EXPECT_EQ(form.LabelSize->Caption(), "Размер: 100x50");
  EXPECT_EQ(form.LabelCodec->Caption(), "Кодек: без сжатия");
  EXPECT_EQ(form.LabelDriver->Caption(), "Файл: ");

  // Enter and Escape in the frame-time box only move the focus.
  for (char16_t key : {u'\r', u'\x1b'}) {
    // The handler takes the key by reference and sets it to 0 to swallow it, so it needs a
    // variable it can change.
    char16_t k = key;
    form.CSpinEdit1KeyPress(nullptr, k);
    EXPECT_EQ(k, 0);
  }
  // Neither key has closed the dialog as OK or Cancel.
  EXPECT_EQ(form.ModalResult(), mrNone);
}

TEST_F(AviDialogsTest, AviOptionsOkMarksOnlyRealChanges)
{
  const QString upper = Wav("B.wav", 8820);
  const QString lower = Wav("b.wav", 8820);
  s.FWavFile = upper;
  s.FWavDurationMs = 50;
  s.FAddSound = true;
  TColorDialog colors;
  {
    TAviOptionsForm form(nullptr, s, colors);
    form.XiButton1Click(nullptr);
    // OK with nothing edited must not mark the project as changed.
    EXPECT_FALSE(s.FChanged);
    EXPECT_TRUE(s.FAddSound);
  }
  {
    // Here B.wav and b.wav are two files.
    TAviOptionsForm form(nullptr, s, colors);
    form.Sound.PathEdit->SetText(lower);
    form.XiButton1Click(nullptr);
    EXPECT_TRUE(s.FChanged);
    EXPECT_EQ(s.FWavFile, lower);
  }
  // The block above set the flag; it is cleared so that the frame time alone has to set it again.
  s.FChanged = false;
  {
    TAviOptionsForm form(nullptr, s, colors);
    form.CSpinEdit1->SetValue(40);
    form.XiButton1Click(nullptr);
    EXPECT_TRUE(s.FChanged);
    EXPECT_EQ(s.FAviFrameTime, 40);
  }
}

TEST_F(AviDialogsTest, AddWithoutUsableSoundStoresNoSound)
{
  // One file exists but holds no sound data, the other does not exist; OK must treat both the same
  // way.
  const QString empty = Wav("empty.wav", 0);
  for (const QString& path : {empty, dir + "/missing.wav"}) {
    s.FWavFile = path;
    s.FWavDurationMs = 0;
    s.FAddSound = false;
    TFormAddSound form(nullptr, s);
    // The box is ticked with no playable sound behind it, and OK has to store false all the same.
    form.Sound.AddCheck->SetCheckedSilently(true);
    form.XiButton1Click(nullptr);
    EXPECT_FALSE(s.FAddSound) << path.toStdString();
  }
}

TEST_F(AviDialogsTest, ABadWavKeepsThePreviousFile)
{
  const QString good = Wav("good.wav", 176400);
  // Format tag 3 is floating-point samples, which both dialogs refuse.
  const QString bad = Wav("float.wav", 1000, 3);
  s.FWavFile = good;
  s.FWavDurationMs = 1000;
  s.FAddSound = true;
  // The two dialogs word the refusal differently, so each case carries its own ending of the
  // message.
  struct Case {
    bool OptionsDialog;
    const char* Suffix;
  };
  for (const Case c : {Case{true, ": не стандартный WAV файл."}, Case{false, ": является нестандартным WAV файлом."}}) {
    DialogScript script;
    // The first answer picks the file and the second closes the message about it; the log keeps
    // both in that order.
    script.Queue(DialogAnswer::Files({bad})).Queue(DialogAnswer::Button(IDOK));
    TColorDialog colors;
    // Keeps the form alive after the branch. `sound` points into the form, and moving the
    // unique_ptr does not move the form itself.
    std::unique_ptr<TForm> holder;
    SoundPart* sound = nullptr;
    if (c.OptionsDialog) {
      auto form = std::make_unique<TAviOptionsForm>(nullptr, s, colors);
      sound = &form->Sound;
      form->SpeedButton1Click(nullptr);
      holder = std::move(form);
    } else {
      auto form = std::make_unique<TFormAddSound>(nullptr, s);
      sound = &form->Sound;
      form->SpeedButton1Click(nullptr);
      holder = std::move(form);
    }
    ASSERT_EQ(script.Log().size(), 2u);
    EXPECT_EQ(script.Log()[1].Text, bad + QString::fromUtf8(c.Suffix));
    // The path and the duration both stay with the good file, so the two cannot disagree.
    EXPECT_EQ(sound->PathEdit->Text(), good);
    EXPECT_EQ(sound->DurationMs, 1000);
  }
}

// A WAV the AVI writer would refuse (its data cut short, no block align) is
// refused when chosen, with the writer's own message first; the dialog
// keeps its previous file.
TEST_F(AviDialogsTest, AWavTheWriterWouldRefuseIsRefusedWhenChosen)
{
  const QString good = Wav("good.wav", 176400);
  WavSpec truncated;
  truncated.DataSize = 176400;
  // The header promises 176400 bytes but only 1000 are stored.
  truncated.Stored = 1000;
  WavSpec noAlign;
  noAlign.DataSize = 4000;
  noAlign.BlockAlign = 0xFFFF; // replaced below: MakeWav computes 0 as "channels x bits / 8"
  QByteArray noAlignBytes = MakeWav(noAlign);
  // The block align field of "fmt " sits at 12 + 8 + 12.
  noAlignBytes[32] = 0;
  noAlignBytes[33] = 0;
  const std::pair<const char*, QByteArray> files[] = {{"cut.wav", MakeWav(truncated)}, {"noalign.wav", noAlignBytes}};
  for (const auto& [name, bytes] : files) {
    const QString bad = dir + "/" + name;
    WriteFileBytes(bad, bytes);
    for (const bool optionsDialog : {true, false}) {
      SCOPED_TRACE(std::string(name) + (optionsDialog ? " in the AVI options" : " in the sound dialog"));
      s.FWavFile = good;
      s.FWavDurationMs = 1000;
      s.FAddSound = true;
      DialogScript script;
      // Three answers: the file, the writer's message, then the dialog's own message about the
      // file.
      script.Queue(DialogAnswer::Files({bad})).Queue(DialogAnswer::Button(IDOK)).Queue(DialogAnswer::Button(IDOK));
      TColorDialog colors;
      std::unique_ptr<TForm> holder;
      SoundPart* sound = nullptr;
      if (optionsDialog) {
        auto form = std::make_unique<TAviOptionsForm>(nullptr, s, colors);
        sound = &form->Sound;
        form->SpeedButton1Click(nullptr);
        holder = std::move(form);
      } else {
        auto form = std::make_unique<TFormAddSound>(nullptr, s);
        sound = &form->Sound;
        form->SpeedButton1Click(nullptr);
        holder = std::move(form);
      }
      ASSERT_EQ(script.Log().size(), 3u);
      EXPECT_EQ(script.Log()[1].Text, AviResultText(AVIERR_WAVUNREADABLE));
      // Only the start is compared, since the rest of the sentence differs between the two
      // dialogs.
      EXPECT_TRUE(script.Log()[2].Text.startsWith(bad + ": ")) << script.Log()[2].Text.toStdString();
      EXPECT_EQ(sound->PathEdit->Text(), good);
      EXPECT_EQ(sound->DurationMs, 1000);
    }
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    // Asked directly, without a dialog, the duration of such a file is -1, which cannot be taken
    // for an empty sound of 0 ms.
    EXPECT_EQ(GetWavDurationMs(bad), -1);
  }
}

TEST_F(AviDialogsTest, ChoosingAGoodWavShowsItsDuration)
{
  // 194040 bytes at 176400 a second are 1.1 s.
  const QString wav = Wav("one.wav", 176400 + 17640);
  DialogScript script;
  script.Queue(DialogAnswer::Files({wav}));
  TFormAddSound form(nullptr, s);
  // No file is set yet, so there is nothing to play; choosing one enables the button.
  EXPECT_FALSE(form.Sound.PlayButton->Enabled());
  form.SpeedButton1Click(nullptr);
  EXPECT_EQ(form.Sound.PathEdit->Text(), wav);
  EXPECT_EQ(form.Sound.DurationPanel->Caption(), "Длительность: 1,1 сек");
  EXPECT_TRUE(form.Sound.PlayButton->Enabled());
}

TEST_F(AviDialogsTest, PlayRefusedShowsTheTwoLineMessage)
{
  Refusing();
  s.FWavFile = Wav("p.wav", 1764);
  s.FWavDurationMs = 10;
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  TFormAddSound form(nullptr, s);
  form.SpeedButton2Click(nullptr);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Проблемы с проигрыванием файла:\n" + s.FWavFile);
  // The player was asked once, with the full path, before the message came up.
  EXPECT_EQ(played, QStringList{"play " + s.FWavFile});
}

TEST_F(AviDialogsTest, ClosingWithSoundStopsIt)
{
  s.FWavFile = Wav("p.wav", 1764);
  s.FWavDurationMs = 10;
  s.FAddSound = true;
  TFormAddSound form(nullptr, s);
  form.SpeedButton2Click(nullptr);
  // Starts as false, so the true below can only come from the handler.
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(played, (QStringList{"play " + s.FWavFile, "stop"}));
}

TEST_F(AviDialogsTest, NewColourEnablesSaveProject)
{
  TAVIForm app(nullptr);
  DropStartupWizard(app);
  app.FAviBackColor = 0;
  // Switched off by hand, so that finding it enabled later shows the dialog's effect.
  app.ActionSaveProject->SetEnabled(false);
  bool shown = false;
  {
    DialogScript script;
    script.Queue(DialogAnswer::Color(0x336699));
    TModalWatch watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TFormAddSound*>(window);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      // The first click opens the colour dialog, which the script answers; the second closes the
      // sound dialog with OK, and the new colour reaches the main form.
      dialog->XiButton3->Click();
      dialog->XiButton1->Click();
    });
    app.ActionInsertWavExecute(nullptr);
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(app.FAviBackColor, 0x336699);
  EXPECT_TRUE(app.ActionSaveProject->Enabled());
  // A new colour makes the project worth saving but does not set FChanged.
  EXPECT_FALSE(app.FChanged);
}

TEST_F(AviDialogsTest, NothingChangedLeavesSaveProjectOff)
{
  TAVIForm app(nullptr);
  DropStartupWizard(app);
  app.ActionSaveProject->SetEnabled(false);
  bool shown = false;
  TModalWatch watch = WhenFormShownModal([&](TForm* window) {
    shown = true;
    // OK with nothing edited. The checks below are the counterpart of the test before: the action
    // must stay off.
    dynamic_cast<TFormAddSound*>(window)->XiButton1->Click();
  });
  app.ActionInsertWavExecute(nullptr);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(app.ActionSaveProject->Enabled());
}
