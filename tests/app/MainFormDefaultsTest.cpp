/*
 * Compares a freshly made form with the values it must start with. Simple members go through a
 * table: the macro M pairs a getter with an expected value, and Show turns both into text, so
 * members of different types fit in one list and one loop. Records, lists and owned objects, which
 * Show cannot print, are compared directly in a test of their own. The remaining tests look at
 * what the constructor applies to the controls and at what differs in the English edition.
 */
#include "tests/app/MainFormTestSupport.h"

#include "app/DataFolders.h"
#include "frames/BitmapHelpers.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/Paths.h"

#include <QCoreApplication>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Turns a member into text for comparison and for the failure message. Strings get quotes, so an
// empty one shows as "". Numbers and enums print in decimal, so the colour 0xFFFFFF reads
// 16777215. A fraction would be cut off by the cast, so this suits whole numbers only.
template <class T>
std::string Show(const T& value)
{
  // The branches must be constexpr: a QString has no cast to long long, so the numeric branch may
  // not even be compiled for it. The bool test has to come before the numeric branch, or flags
  // would print as 1 and 0.
  if constexpr (std::is_same_v<T, QString>)
    return '"' + value.toStdString() + '"';
  else if constexpr (std::is_same_v<T, bool>)
    return value ? "true" : "false";
  else if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<long long>(value));
  else
    return std::to_string(static_cast<long long>(value));
}

// One row of the start value table. Expected is already text, while Actual reads the member only
// when it is given a form, so the table can be built without one.
struct MemberCase {
  const char* Name;
  std::function<std::string(const TAVIForm&)> Actual;
  std::string Expected;
};

// Builds a row from a member name and a value. The value is first cast to the member's own type,
// so both sides take the same branch of Show: the literal "" for FWavFile becomes a QString and
// prints with quotes, just like the member. M(FCellWidth, 170) gives the name "FCellWidth", a
// getter and the text "170". The declval call is never evaluated; it only supplies the type.
#define M(member, value)                                                                                   \
  MemberCase                                                                                               \
  {                                                                                                        \
    #member, [](const TAVIForm& f) { return Show(f.member); },                                             \
        Show(static_cast<std::decay_t<decltype(std::declval<const TAVIForm&>().member)>>(value))           \
  }

// The start values of a first start (no registry key, no settings file)
// of the members the settings file does not hold; those are checked
// against the file's key table (SettingsFileTest.cpp).
std::vector<MemberCase> StartValues()
{
  // Rows are independent of each other, so their order does not matter. A member can stand here
  // only if Show accepts its type: QString, bool, an enum or something that casts to long long.
  // Members of other types belong in the test for records, lists and objects. A deliberate change
  // of a start value in the form has to be repeated here.
  return {
      // project parameters
      M(FFrameWidth, 0), M(FFrameHeight, 0), M(FAutoSize, false), M(FAviFrameTime, 1000),
      M(FGifDelay, 500), M(FStretchNewFrames, false), M(FReplaceFrame, false), M(FPanelsView, true),
      M(FListNameMode, 0), M(FAddSound, false), M(FWavFile, ""), M(FWavDurationMs, 0), M(FGifCrop, false),
      M(FGifMerge, false), M(FGifInterlaced, false), M(FGifOptimize, false),
      M(FGifColorMethod, 0), M(FGifLoopCount, 0), M(FVersionText, "454rus"),
      // view and colours (the screen of the tests has 96 dots per inch)
      M(FControlBarHeight, 53), M(FCellWidth, 170),
      M(FCellHeight, 150), M(FCellCaptionHeight, 20), M(FCellLabelHeight, 20), M(FThumbWidth, 168),
      M(FThumbHeight, 108), M(FPreviewLeft, 0), M(FPreviewTop, 0),
      // folders and base names
      M(FImagesFolderName, "Images"), M(FSettingsFolderName, "Settings"), M(FHelpExitCode, 0),
      // screen capture
      M(FCaptureRopFlags, 0x40000000u), M(FHotKeyIndex, 0),
      // text, fade and empty-frame generators
      M(FTypeTextBaseName, "TypeText"),
      M(FTypeTextOptimizeGif, false), M(FTextStartX, 0), M(FTextStartY, 0), M(FTextLeft, 0), M(FTextTop, 0),
      M(FTextAreaWidth, 0), M(FTextAreaHeight, 0), M(FTextDirection, 0), M(FEmptyFrameFormat, 0),
      M(FEmptyFrameAutoName, true), M(FEmptyFrameGradient, false),
      M(FEmptyFrameGradientKind, 0), M(FEmptyFrameWidth, 0), M(FEmptyFrameHeight, 0),
      // output options
      M(FShowJpgOptions, true), M(FShowPngOptions, true), M(FShowBmpOptions, true), M(FShowGifOptions, true),
      M(FShowAnimGifOptions, true), M(FShowAviOptions, true), M(FJpegQuality, 100), M(FPngCompression, 9),
      M(FPngInterlaced, false), M(FPngTransparentColor, clWhite), M(FAviBitsPerPixel, 24),
      M(FAviCodecName, "without compression"), M(FAviCodecDriver, ""), M(FAviOptionsWidth, 0),
      M(FAviOptionsHeight, 0), M(FFrameGifBits, 8), M(FFrameGifReduction, 7), M(FFrameGifDither, 0),
      M(FFrameGifCompression, 0), M(FFrameGifTransparent, false), M(FFrameGifTransparentColor, clWhite),
      M(FSaveGifBits, 8), M(FSaveGifReduction, 7), M(FSaveGifDither, 0), M(FSaveGifCompression, 0),
      M(FSaveGifTransparent, false),
      // paint editor
      M(FWin9x, false), M(FPenWidth, 1), M(FShapeKind, 0),
      M(FDrawColor, 0), M(FGradientStartColor, 0xFFFFFF), M(FGradientEndColor, 0), M(FGradientKind, 0),
      M(FEffectsOnFrames, true),
      // the visible-filter list built at start, every filter shown
      M(FFilterIndex, 0), M(FFilterName, "3D сетка"),
      // shared flags and hand-over fields
      M(FProjectOpen, false), M(FChanged, false), M(FClosing, false), M(FStartWizard, true),
      M(FWizardCreate, 0), M(FNewProjectMode, false), M(FPlaying, false), M(FPaused, false), M(FPlayIndex, 0),
      M(PlaybackTimerId, 0u), M(FTimerResolution, 1u), M(FAddingEmptyFrame, false), M(FOutputFileName, ""),
      M(FEffectGifFile, ""), M(FMorphGifFile, ""), M(FConverterFrameFile, ""), M(FTypeTextGifFile, ""),
      M(FSaveFileName, ""), M(FEditorResult, 0), M(FSetSizeWidth, 0), M(FSetSizeHeight, 0),
      M(FCustomizeCategory, 0), M(FEffectId, 0), M(FTwoTrackEffectId, 0), M(FGroupEffectId, 0),
      M(FRgbEffectMode, 0),
      // filter parameter slots
      M(FWaterAmplitude, 10), M(FWaterFrequency, 10), M(FWaterSinCos, 0), M(FWaterAxis, 0),
      M(FSphereParam1, 50), M(FSphereParam2, 50), M(FSwirlValue, 10), M(FNoiseValue, 5), M(FNoiseType, 0),
      M(FPixelateValue, 3), M(FMoireValue, 10), M(FPuzzleParam1, 5), M(FPuzzleParam2, 5), M(FWarpValue, 5),
      M(FTailorParam1, 5), M(FTailorParam2, 5), M(FGammaValue, 8), M(FRGBRed, 0), M(FRGBGreen, 0),
      M(FRGBBlue, 0), M(FHLSValue1, 15), M(FHLSValue2, 10), M(FHLSValue3, 10), M(FTileValue, 1),
      M(FPosterizedValue, 1), M(FSolorizedValue, 255), M(FTraceValue, 1), M(FAntiAliasValue, 10),
      M(FShadowValue, 2), M(FShadowDirection, 0), M(FShakeValue, 1), M(FShakeDirection, 0),
      M(FPlasmaScale, 5), M(FPlasmaTurbulence, 10), M(FRippleValue, 2), M(FRippleType, 0), M(FWindValue, 5),
      M(FTextureValue, 10), M(FTextureType, 0), M(FGaussBlurValue, 0), M(FMarbleScale, 1),
      M(FMarbleTurbulence, 1), M(FMarbleType, 0), M(FTwistValue, 1), M(FFisheyeZoom, 50),
      M(FFisheyeRadius, 70), M(FFisheyeInvert, 0), M(FOilParam1, 10), M(FOilParam2, 2), M(FRainParam1, 100),
      M(FRainParam2, 20), M(FSplitLightValue, 4), M(FCylinderValue, 10), M(FIllusionValue, 10),
      M(FRibbonParam1, 50), M(FRibbonParam2, 50), M(FThresholdValue, 128), M(FColorToneRed, 128),
      M(FColorToneGreen, 128), M(FColorToneBlue, 128), M(F3DGridParam1, 32), M(F3DGridParam2, 60),
      M(FVideoType, 0), M(FVideoValue, 40), M(FSepiaValue, 35), M(FContrastValue, 100), M(FFigureValue, 40),
      M(FFigureType, 1), M(FSaturationValue, 100), M(FLightnessValue, 100), M(FGlassTileParam1, 20),
      M(FGlassTileParam2, 20), M(FFractalValue, 1), M(FBlurRadialValue, 10), M(FWatermarkLevel, 100),
      M(FWatermarkInvert, 0), M(FTileReflectionParam1, 0), M(FTileReflectionParam2, 6),
      M(FTileReflectionParam3, 16), M(FLensFireParam1, 2), M(FLensFireParam2, 2), M(FSharpnessValue, 10),
      M(FSharpnessType, 0), M(FDetectEdgeValue, 40), M(FDetectEdgeType, 0), M(FEmbossValue, 40),
      M(FEmbossType, 0), M(FSoftenValue, 25), M(FSoftenType, 0), M(FIncreaseValue, 2), M(FIncreaseType, 0),
  };
}

#undef M

} // namespace

TEST_F(MainFormTest, MembersHaveTheirStartValues)
{
  const TAVIForm& form = Make();
  // The returned vector lives until the loop ends. EXPECT lets the loop go on after a mismatch, so
  // one run reports every wrong member by name.
  for (const MemberCase& member : StartValues())
    EXPECT_EQ(member.Actual(form), member.Expected) << member.Name;
}

TEST_F(MainFormTest, StartValuesThatAreRecordsListsAndObjects)
{
  const TAVIForm& form = Make();
  // The extra parentheses keep the commas in the braces from being read as macro arguments.
  EXPECT_EQ(form.FDefaultGifOptions, (GIFOPTIONS{0, 7, 8, 0, 0, 0xFFFFFF, 0, false}));
  EXPECT_EQ(form.FHotKeyModifiers[0], 1);
  EXPECT_EQ(form.FHotKeyModifiers[1], 1);
  EXPECT_EQ(form.FHotKeyModifiers[2], 1);
  // The length 3 is given explicitly, so the array needs no terminating zero.
  EXPECT_EQ(QByteArray(form.FHotKeyKeys, 3), "RPF");
  // The depth depends on the machine that runs the test, so the expected value is asked for rather
  // than written down.
  EXPECT_EQ(form.FScreenPixelFormat, ScreenPixelFormat());
  // AVI frames start in the depth the AVI dialogs show, whatever the screen's.
  EXPECT_EQ(form.FAviBitsPerPixel, 24);
  // The same depth is held twice, as a bit count and as a pixel format, and the two have to agree.
  EXPECT_EQ(form.FAviPixelFormat, pf24bit);
  EXPECT_EQ(form.FBmpPixelFormat, form.FScreenPixelFormat);
  // Zero and null go with the codec name "without compression" and the empty driver name in the
  // table above.
  EXPECT_EQ(form.FAviCompressOptions.fccHandler, 0u);
  EXPECT_EQ(form.FAviCompressOptions.dwFlags, 0u);
  EXPECT_EQ(form.FAviCompressOptions.lpFormat, nullptr);

  // applicationDirPath returns no trailing slash, but FProgramFolder has one, and the help path
  // relies on it.
  const QString folder = QCoreApplication::applicationDirPath() + "/";
  EXPECT_EQ(form.FProgramFolder, folder);
  EXPECT_EQ(form.FHelpCommand, folder + "help/help.html");
  // Without a registry key the recent list has five empty entries.
  ASSERT_EQ(form.FRecentProjects->Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(form.FRecentProjects->Strings(i).isEmpty());

  // ASSERT guards each pointer before it is used. An empty bitmap object is not the same as none:
  // these three exist from the start, while FPlayBitmap below is still unset.
  ASSERT_TRUE(form.FGifImage);
  EXPECT_TRUE(form.FGifImage->Empty());
  ASSERT_TRUE(form.FCurrentBitmap);
  EXPECT_TRUE(form.FCurrentBitmap->Empty());
  ASSERT_TRUE(form.FWorkBitmap);
  EXPECT_TRUE(form.FWorkBitmap->Empty());
  EXPECT_FALSE(form.FPlayBitmap);
  ASSERT_TRUE(form.FTextFont);
  ASSERT_TRUE(form.FTypeTextFont);
  // The typed-text font takes its name from the form's font, so the expected name is read from
  // there and not fixed.
  EXPECT_EQ(form.FTypeTextFont->Name(), form.Font().family());
  EXPECT_EQ(form.FTypeTextLines->Count(), 0);
  EXPECT_EQ(form.FHelpProcess, nullptr);

  EXPECT_TRUE(form.FFileNames.empty());
  EXPECT_TRUE(form.FFrameBitmaps.empty());
  EXPECT_TRUE(form.FSourceBitmaps.empty());
  EXPECT_TRUE(form.FCellPanels.empty());
  EXPECT_TRUE(form.FSelection.empty());
  EXPECT_EQ(form.FCanvasRect, MYRECT{});
  // The full list, as no filter is hidden at the start; its size has to change along with the set
  // of filters.
  EXPECT_EQ(form.FFilterNames.size(), 58u);
  EXPECT_TRUE(form.FWizardFiles.isEmpty());
  // Four lists in one check: a failure tells that one of them has entries, but not which.
  EXPECT_TRUE(form.FEffectParams1.empty() && form.FEffectParams2.empty() && form.FEffectParams3.empty() &&
              form.FEffectParams4.empty());
  // Without a registry key the folders are the default data folders.
  EXPECT_EQ(form.FWorkFolder, GetDataFolder("454rus", "Images"));
  EXPECT_EQ(form.FSettingsFolder, GetDataFolder("454rus", "Settings"));
}

TEST_F(MainFormTest, ConstructorAppliesColoursCaptionsAndDialogs)
{
  TAVIForm& form = Make();
  EXPECT_EQ(form.Caption(), "Velto");
  // All three colour bytes are equal, so the value reads the same in either channel order.
  EXPECT_EQ(form.PanelImage->Color(), 0xC0C0C0);
  EXPECT_EQ(form.ScrollBox1->Color(), clBtnFace);
  EXPECT_EQ(form.ItemHideBanner->Caption(), "Скрыть баннер");
  EXPECT_EQ(form.SaveDialog1->Title(), "Сохранить в AVI или GIF файл");
  // Text and mask alternate between the bars, with AVI first and GIF second.
  EXPECT_EQ(form.SaveDialog1->Filter(), "Audio/Video Interleaved file(*.avi)|*.avi|Animated GIF(*.gif)|*.gif");
  // Next to the start cell size of 170 by 150, the strip is 28 wider than a cell, and a scroll
  // step of 154 is 4 more than a cell's height.
  EXPECT_EQ(form.ScrollBox2->Width(), 198);
  EXPECT_EQ(form.ScrollBox2->VertScrollBar()->Increment(), 154);
}

TEST_F(MainFormTest, EnglishEditionHasItsVersionText)
{
  // Make without an argument gives the Russian texts checked above, so the edition has to be named
  // here.
  const TAVIForm& form = Make(Edition::English);
  EXPECT_EQ(form.FVersionText, "454");
  EXPECT_EQ(form.SaveDialog1->Title(), "Save in AVI or GIF file");
}
