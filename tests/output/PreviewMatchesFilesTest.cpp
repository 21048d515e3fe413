// What the preview shows is what the created files hold: after the frame
// commands a user runs, every frame of the animated GIF (read by giflib) and
// of the uncompressed AVI (decoded by libavcodec) equals the preview's
// rendering of that frame, pixel for pixel.
#include "app/OptionsForm.h"
#include "frames/DelayForm.h"
#include "frames/FrameRendering.h"
#include "gif/GIFTypes.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "output/GifOptionForm.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/AviDecode.h"
#include "tests/common/GiflibWriter.h"
#include "tests/output/ProjectStepsTest.h"

#include <QFile>
#include <QImage>

#include <gif_lib.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

// TColor keeps red in its low byte, so this is red 16, green 32, blue 48. kBackB is red 224, green
// 208, blue 192. The two differ in every channel, so background showing through a pixel cannot
// look the same in both paintings.
constexpr TColor kBackA = 0x00302010;
constexpr TColor kBackB = 0x00C0D0E0;

// A canvas picture: what covers each pixel, or nothing (transparent or
// outside the frame).
struct TCanvasPicture {
  int Width = 0;
  int Height = 0;
  // Row by row, pixel x,y at index y * Width + x. An empty optional is not equal to any colour,
  // black included, so "nothing here" and "painted black" stay apart in comparisons.
  std::vector<std::optional<Rgb>> Pixels;
  // Same indexing as Pixels, but without gaps, because an AVI frame has a colour everywhere. Only
  // PreviewOf fills it; pictures from ReadGif leave it empty.
  std::vector<Rgb> OnBackA; // the preview as drawn on kBackA
};

Rgb RgbOf(TColor c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }

// The preview of frame i, drawn by its paint handler on two backgrounds: a
// pixel that changes with the background shows no frame there.
TCanvasPicture PreviewOf(TAVIForm& form, int i)
{
  // The call changes the form: the selection becomes this one frame, and both background colours
  // are left at kBackB, the last one painted. A caller that needs FAviBackColor at another value
  // must finish its work before calling, or set it again.
  form.FSelection = {i};
  form.ShowFrame(i);
  auto paint = [&form](TColor back) {
    form.FPreviewColor = back;
    form.FAviBackColor = back;
    form.PaintBox1Paint(nullptr);
    const TBitmap& shown = *form.PaintBox1->Bitmap();
    std::vector<TColor> pixels;
    // Bitmap pixels are read one to one as canvas pixels, which holds only while the preview is
    // laid out at the canvas size.
    for (int y = 0; y < form.FFrameHeight; ++y)
      for (int x = 0; x < form.FFrameWidth; ++x)
        pixels.push_back(shown.PixelColor(x, y));
    return pixels;
  };
  const std::vector<TColor> a = paint(kBackA), b = paint(kBackB);
  TCanvasPicture picture;
  picture.Width = form.FFrameWidth;
  picture.Height = form.FFrameHeight;
  for (size_t p = 0; p < a.size(); ++p) {
    // Equal in both paintings means the frame itself covers the pixel. This works even for a frame
    // pixel that happens to have the colour kBackA, since it would still differ from kBackB in the
    // second painting.
    picture.Pixels.push_back(a[p] == b[p] ? std::optional<Rgb>(RgbOf(a[p])) : std::nullopt);
    picture.OnBackA.push_back(RgbOf(a[p]));
  }
  return picture;
}

struct TGifRead {
  int Width = 0;
  int Height = 0;
  std::vector<TCanvasPicture> Frames;
  std::vector<bool> Transparent;
};

// Each frame of the GIF placed on its logical screen as a viewer composes
// it over nothing: its transparent index shows nothing.
TGifRead ReadGif(const QString& path)
{
  TGifRead read;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
  if (!gif) {
    ADD_FAILURE() << "giflib cannot open " << path.toStdString();
    return read;
  }
  // A failed read is recorded, and the function goes on with whatever images giflib has, so the
  // caller's checks of size and frame count still report.
  if (DGifSlurp(gif) != GIF_OK)
    ADD_FAILURE() << "giflib cannot read " << path.toStdString() << ": " << GifErrorString(gif->Error);
  read.Width = gif->SWidth;
  read.Height = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    // NO_TRANSPARENT_COLOR is -1 and raster indices are bytes, so a frame without a graphics
    // control block has no index treated as transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK)
      transparent = control.TransparentColor;
    // A frame's own colour table takes precedence over the table shared by the whole GIF.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    TCanvasPicture picture;
    picture.Width = read.Width;
    picture.Height = read.Height;
    // Each pixel starts as nothing, so the part of the screen outside the frame's rectangle needs
    // no further handling.
    picture.Pixels.assign(static_cast<size_t>(read.Width) * read.Height, std::nullopt);
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        const int cx = d.Left + x, cy = d.Top + y;
        // These pixels keep their empty value: the transparent index, positions right of or below
        // the logical screen, and indices without a colour in the table.
        if (index == transparent || cx >= read.Width || cy >= read.Height || !map || index >= map->ColorCount)
          continue;
        const GifColorType& c = map->Colors[index];
        // The raster is indexed by the frame's width, the picture by the screen's. With a frame 50
        // wide at 10,5 on a screen 200 wide, raster entry 103 is frame pixel 3,2 and lands on
        // canvas pixel 13,7, entry 1413.
        picture.Pixels[static_cast<size_t>(cy) * read.Width + cx] = Rgb{c.Red, c.Green, c.Blue};
      }
    read.Frames.push_back(std::move(picture));
    // Tells that the frame declares a transparent index, not that any of its pixels uses it.
    read.Transparent.push_back(transparent != NO_TRANSPARENT_COLOR);
  }
  // Closing frees the saved images and colour tables, so it comes after the pixels have been
  // copied out.
  DGifCloseFile(gif, &error);
  return read;
}

// How many pixels differ, with the first one described.
int Differences(const TCanvasPicture& expected, const TCanvasPicture& actual, std::string& first)
{
  int count = 0;
  // Only the length common to both is compared. A picture of the wrong size can therefore give 0
  // here, and callers check the sizes separately.
  for (size_t p = 0; p < expected.Pixels.size() && p < actual.Pixels.size(); ++p) {
    if (expected.Pixels[p] == actual.Pixels[p])
      continue;
    // The description is written for the first difference only; with no difference the caller's
    // string is left untouched.
    if (count++ == 0) {
      auto text = [](const std::optional<Rgb>& c) {
        return c ? std::to_string((*c)[0]) + "," + std::to_string((*c)[1]) + "," + std::to_string((*c)[2])
                 : std::string("nothing");
      };
      first = "at " + std::to_string(p % expected.Width) + "," + std::to_string(p / expected.Width) +
              " the preview shows " + text(expected.Pixels[p]) + ", the file " + text(actual.Pixels[p]);
    }
  }
  return count;
}

// A 24-bit PNG of width x height with a smooth pattern of few colours.
QString WritePicture(const QString& path, int width, int height, int seed)
{
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 8 + seed) & 0xF0, (y * 8) & 0xF0, (x + y + seed * 3) & 0xE0));
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

// A one-frame GIF of 256 colours whose border is the transparent colour
// 28,24,24 (entry 0). The colours lie at least 8 apart in each channel, so
// no two share a cell of the library's colour lookup, and the inside uses
// every one of them: a second colour reduction cannot leave them all.
QString WriteTransparentGif(const QString& path, int width, int height, bool crowded = false)
{
  // The entry number's bits pick the channels: three for red, three for green, two for blue. Entry
  // 75 is 64 + 8 + 3, which gives red 100, green 48, blue 64. In the crowded table blue is at
  // least 25 while entry 0 has 24, which keeps all the others unequal to it.
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<GifByteType>(28 + 24 * (i & 7)), static_cast<GifByteType>(24 + 24 * (i >> 3 & 7)),
                  static_cast<GifByteType>(24 + 40 * (i >> 6))};
  // Crowded: the other colours lie close around the transparent one, many
  // in its cell of the colour lookup, none equal to it.
  for (int i = 1; crowded && i < 256; ++i)
    colours[i] = {static_cast<GifByteType>(20 + (i & 15)), static_cast<GifByteType>(16 + (i >> 4)),
                  static_cast<GifByteType>(25 + (i & 3))};
  std::vector<GifByteType> indices(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool border = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
      // Inside indices run from 1 to 255 and never reach 0, so only the three-pixel border is
      // transparent. At width 40, pixel 3,3 gets 1 + 123 = 124.
      indices[y * width + x] = static_cast<GifByteType>(border ? 0 : 1 + (x + y * width) % 255);
    }
  WriteOneFrameGifWithGiflib(path, width, height, colours, indices, 0);
  return path;
}

class PreviewMatchesFilesTest : public ProjectStepsTest {
public:
  // Public because the step lambdas call it through a PreviewMatchesFilesTest reference. Code in a
  // test class derived from this one cannot reach a protected member that way.
  QString File(const QString& name) const { return Path(name); }

protected:
  // A project of the type on a width x height canvas with its preview laid out.
  TAVIForm& Project(int type, int width, int height, Edition edition = Edition::Russian)
  {
    TAVIForm& form = MakeProject(type, width, height, edition);
    form.FAutoSize = false;
    form.FPanelsView = false;
    form.FCanvasRect = {0, 0, width, height};
    // Without an alignment the fixed bounds below hold. They are larger than the biggest canvas in
    // these tests, 640x480.
    form.ScrollBox1->SetAlign(alNone);
    form.ScrollBox1->SetBounds(0, 0, 1200, 900);
    // Comes last, after the canvas rectangle and the scroll box's bounds have been set.
    form.LayoutPreview();
    return form;
  }


  // Every frame: its working bitmap is its rectangle's size and on the
  // canvas; the GIF's frames and the AVI's frames equal the preview's.
  void ExpectFilesShowThePreview(TAVIForm& form)
  {
    // PreviewOf takes bitmap pixels for canvas pixels, so a preview of another size would make
    // each later comparison meaningless. An ASSERT leaves only this function; the calling test
    // goes on.
    ASSERT_EQ(form.PaintBox1->Width(), form.FFrameWidth);
    ASSERT_EQ(form.PaintBox1->Height(), form.FFrameHeight);
    const int n = form.FrameCount();
    for (int i = 0; i < n; ++i) {
      const MYRECT& r = form.FFrameRects[i];
      EXPECT_EQ(form.FFrameBitmaps[i]->Width(), r.Width) << "frame " << i;
      EXPECT_EQ(form.FFrameBitmaps[i]->Height(), r.Height) << "frame " << i;
      EXPECT_GE(r.Width, 1);
      EXPECT_GE(r.Height, 1);
      // Only the top left corner has to be on the canvas. A frame may hang over the right and
      // bottom edges, as one of 100x80 at 199,149 does on 200x150 with a single pixel visible.
      EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Left < form.FFrameWidth && r.Top < form.FFrameHeight)
          << "frame " << i << " at " << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height;
    }
    // Frame pictures of both project types: palette frames in a GIF project,
    // true colour in an AVI project.
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(form.FFrameBitmaps[i]->PixelFormat() == pf8bit, form.FOutputType == 1) << "frame " << i;

    // Canvas that no frame covers must have a known colour in the AVI, the same one OnBackA is
    // painted with. Both files are created before the first PreviewOf call, which leaves this
    // field at kBackB.
    form.FAviBackColor = kBackA;
    Create(form, "out.gif", 2);
    Create(form, "out.avi", 1);
    const TGifRead gif = ReadGif(Path("out.gif"));
    EXPECT_EQ(gif.Width, form.FFrameWidth);
    EXPECT_EQ(gif.Height, form.FFrameHeight);
    // The loop below indexes the decoded frames by project frame, so the counts must match first.
    // A GIF that could not be opened yields no frames and stops here.
    ASSERT_EQ(static_cast<int>(gif.Frames.size()), n);
    int aviWidth = 0, aviHeight = 0;
    const auto avi = DecodeAvi(Path("out.avi"), aviWidth, aviHeight);
    ASSERT_EQ(static_cast<int>(avi.size()), n);
    EXPECT_EQ(aviWidth, form.FFrameWidth);
    EXPECT_EQ(aviHeight, form.FFrameHeight);
    for (int i = 0; i < n; ++i) {
      const TCanvasPicture preview = PreviewOf(form, i);
      std::string first;
      // Only the project type's own output carries its colours exactly: a
      // GIF from true-colour frames is colour-reduced when it is written.
      if (form.FOutputType == 1) {
        const int differ = Differences(preview, gif.Frames[i], first);
        EXPECT_EQ(differ, 0) << "GIF frame " << i << ": " << first;
      }
      int aviDiffer = 0;
      // The counter is only reached for a pixel that differs, so the text describes the first
      // difference.
      for (size_t p = 0; p < avi[i].size() && p < preview.OnBackA.size(); ++p)
        if (avi[i][p] != preview.OnBackA[p] && aviDiffer++ == 0)
          first = "at " + std::to_string(p % form.FFrameWidth) + "," + std::to_string(p / form.FFrameWidth) + ": " +
                  std::to_string(avi[i][p][0]) + "," + std::to_string(avi[i][p][1]) + "," +
                  std::to_string(avi[i][p][2]) + " for " + std::to_string(preview.OnBackA[p][0]) + "," +
                  std::to_string(preview.OnBackA[p][1]) + "," + std::to_string(preview.OnBackA[p][2]);
      // The loop above stops at the shorter of the two; this catches a decoded frame with missing
      // or extra pixels.
      EXPECT_EQ(avi[i].size(), preview.OnBackA.size());
      EXPECT_EQ(aviDiffer, 0) << "AVI frame " << i << " differs first " << first;
    }
  }
};

} // namespace

TEST_F(PreviewMatchesFilesTest, EveryStepGivesFilesThatShowThePreview)
{
  struct Step {
    const char* Name;
    std::function<void(PreviewMatchesFilesTest&, TAVIForm&)> Run;
  };
  // Every step starts from a fresh 200x150 project with frame 0 of 100x80 and frame 1 of 120x90.
  // The rectangles expected in the steps follow from these sizes, and an added picture becomes
  // frame 2.
  const Step steps[] = {
      {"narrowed, then mirrored",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.FSelection = {0};
         Properties(form, [](TDelayForm& d) { d.CSpinEditWidth->SetValue(50); });
         form.ItemHorizontal->Click();
         // Mirroring must work on the narrowed frame and not bring back the picture's own width of
         // 100.
         EXPECT_EQ(form.FFrameRects[0].Width, 50);
       }},
      {"a width typed for several frames, one of them stretched",
       [](PreviewMatchesFilesTest& t, TAVIForm& form) {
         // Stretching is on only while this picture is added.
         form.FStretchNewFrames = true;
         Add(form, WritePicture(t.File("big.png"), 300, 200, 3));
         form.FStretchNewFrames = false;
         // 300x200 is scaled by the smaller of 200/300 and 150/200, that is 2/3, giving 200 by
         // 133.3.
         ASSERT_EQ(form.FFrameRects[2], (MYRECT{0, 0, 200, 133}));
         form.FSelection = {0, 2};
         Properties(form, [](TDelayForm& d) { d.CSpinEditWidth->SetValue(60); });
         // Only the width was typed, so the height stays 133 and the frame no longer has the
         // picture's proportions.
         EXPECT_EQ(form.FFrameRects[2], (MYRECT{0, 0, 60, 133}));
       }},
      {"GIF options confirmed on a narrowed frame",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.FSelection = {1};
         Properties(form, [](TDelayForm& d) {
           d.CSpinEditWidth->SetValue(40);
           d.CSpinEditHeight->SetValue(30);
         });
         form.FSelection = {1};
         GifOptionsOk(form);
         // Confirming the GIF options must keep the typed size instead of returning to the
         // picture's 120x90.
         EXPECT_EQ(form.FFrameRects[1].Width, 40);
       }},
      {"X typed up to the canvas width",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.FSelection = {0};
         Properties(form, [](TDelayForm& d) {
           d.CSpinEditLeft->SetValue(200);
           d.CSpinEditTop->SetValue(150);
         });
         // 200 and 150 are one past the last column and row, so they come back as 199 and 149. The
         // size is kept, which leaves one pixel of the frame on the canvas.
         EXPECT_EQ(form.FFrameRects[0], (MYRECT{199, 149, 100, 80}));
       }},
      {"width and height 0",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.FSelection = {1};
         Properties(form, [](TDelayForm& d) {
           d.CSpinEditWidth->SetValue(0);
           d.CSpinEditHeight->SetValue(0);
         });
         // A typed 0 ends as 1 in both directions, so the frame always has a pixel to draw and
         // write.
         EXPECT_EQ(form.FFrameRects[1], (MYRECT{0, 0, 1, 1}));
       }},
      {"the canvas shrinks under placed frames",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.FSelection = {1};
         // Left 90 is valid on a canvas 200 wide but lies outside the new width of 61. The common
         // check afterwards requires the frame's corner to be on the smaller canvas.
         Properties(form, [](TDelayForm& d) { d.CSpinEditLeft->SetValue(90); });
         ProjectOptions(form, [](TOptionsForm& d) {
           d.CSpinEdit2->SetValue(61);
           d.CSpinEdit3->SetValue(47);
         });
         EXPECT_EQ(form.FFrameWidth, 61);
       }},
      {"the project type switched",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         // Read before the dialog runs, since the switch changes FOutputType; 1 is a GIF project,
         // 0 an AVI project.
         const bool toAvi = form.FOutputType == 1;
         ProjectOptions(form, [toAvi](TOptionsForm& d) {
           (toAvi ? d.XPRadioButton1 : d.XPRadioButton2)->SetChecked(true);
         });
         EXPECT_EQ(form.FOutputType, toAvi ? 0 : 1);
       }},
      {"a transparent GIF picture",
       [](PreviewMatchesFilesTest& t, TAVIForm& form) {
         Add(form, WriteTransparentGif(t.File("clear.gif"), 40, 30));
         ASSERT_EQ(form.FrameCount(), 3);
         EXPECT_TRUE(form.FGifOptions[2].GIFTransparent);
         // With red in the low byte this is 28,24,24, entry 0 of the written colour table.
         EXPECT_EQ(form.FGifOptions[2].TransparentColor, TColor(0x18181C));
       }},
  };
  for (const Step& step : steps)
    for (const int type : {1, 0}) {
      SCOPED_TRACE(testing::Message() << step.Name << (type == 1 ? ", GIF project" : ", AVI project"));
      TAVIForm& form = Project(type, 200, 150);
      Add(form, WritePicture(Path("a.png"), 100, 80, 1));
      Add(form, WritePicture(Path("b.png"), 120, 90, 2));
      ASSERT_EQ(form.FrameCount(), 2);
      // An exception becomes a failure of this step and type only, and the remaining combinations
      // still run. An ASSERT inside a step returns from its lambda alone, so the files are
      // compared even then.
      try {
        step.Run(*this, form);
        ExpectFilesShowThePreview(form);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "raised " << e.what();
      }
    }
}

TEST_F(PreviewMatchesFilesTest, AnEnglishWidthOfZeroStillLeavesAPixel)
{
  TAVIForm& form = Project(1, 200, 150, Edition::English);
  Add(form, WritePicture(Path("a.png"), 100, 80, 1));
  form.FSelection = {0};
  Properties(form, [](TDelayForm& d) { d.CSpinEditWidth->SetValue(0); });
  // Only the lower bound is checked for this edition, unlike the exact 1x1 expected in the step
  // table, which runs in the default Russian edition.
  EXPECT_GE(form.FFrameRects[0].Width, 1);
  ExpectFilesShowThePreview(form);
}

TEST_F(PreviewMatchesFilesTest, ATransparentGifSourceStaysTransparent)
{
  for (const bool crowded : {false, true})
  for (const int method : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "colour method " << method << (crowded ? ", crowded colours" : ""));
    // The canvas is exactly as large as the picture, so a pixel that shows nothing can only come
    // from transparency, not from uncovered canvas.
    TAVIForm& form = Project(1, 40, 30);
    // Set before the picture is added, so that the method is already in place when its frame is
    // made.
    form.FGifColorMethod = method;
    Add(form, WriteTransparentGif(Path("clear.gif"), 40, 30, crowded));
    ASSERT_EQ(form.FrameCount(), 1);
    Create(form, "out.gif", 2);
    const TGifRead gif = ReadGif(Path("out.gif"));
    ASSERT_EQ(gif.Frames.size(), 1u);
    EXPECT_TRUE(gif.Transparent[0]);
    // The border, and only the border, shows nothing.
    int shown = 0, clear = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool border = x < 3 || y < 3 || x >= 37 || y >= 27;
        // An empty optional means the GIF shows nothing there. The line below adds to shown where
        // border and empty agree and to clear where they disagree, so a correct file gives 1200
        // and 0.
        const bool empty = !gif.Frames[0].Pixels[static_cast<size_t>(y) * 40 + x];
        (border == empty ? shown : clear)++;
      }
    EXPECT_EQ(clear, 0);
    EXPECT_EQ(shown, 40 * 30);
  }
}

TEST_F(PreviewMatchesFilesTest, ProjectSizesGiveThatLogicalScreenAndWholeFittedFrames)
{
  struct Case {
    int CanvasW, CanvasH;
    int PictureW, PictureH;
    bool Stretch;
  };
  // The sizes sit on rounding edges: 400x319 on 200x160 scales by 0.5 to a height of 159.5, and
  // 161x161 is one pixel too large each way. On the canvas of 9x1, 30x2 scales by 0.3 to a height
  // of 0.6.
  const Case cases[] = {
      {200, 160, 400, 319, true}, {160, 160, 161, 161, true}, {300, 300, 330, 200, true},
      {201, 151, 50, 40, false},  {1, 9, 1, 9, false},         {9, 1, 30, 2, true},
      {1, 40, 3, 90, true},       {77, 33, 200, 20, false},    {640, 480, 1280, 960, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.CanvasW << "x" << c.CanvasH << ", picture " << c.PictureW << "x"
                                    << c.PictureH << (c.Stretch ? " stretched" : " cropped"));
    TAVIForm& form = Project(1, c.CanvasW, c.CanvasH);
    form.FStretchNewFrames = c.Stretch;
    Add(form, WritePicture(Path("p.png"), c.PictureW, c.PictureH, 5));
    ASSERT_EQ(form.FrameCount(), 1);
    const MYRECT r = form.FFrameRects[0];
    // The ratio is checked only for a picture that has to shrink. Cropped pictures and those that
    // already fit are only held to the canvas bounds below.
    if (c.Stretch && (c.PictureW > c.CanvasW || c.PictureH > c.CanvasH)) {
      // Within one pixel of the exact ratio, touching the box, never past it.
      const double scale = std::min(double(c.CanvasW) / c.PictureW, double(c.CanvasH) / c.PictureH);
      EXPECT_NEAR(r.Width, c.PictureW * scale, 1.0);
      EXPECT_NEAR(r.Height, c.PictureH * scale, 1.0);
      EXPECT_TRUE(r.Width == c.CanvasW || r.Height == c.CanvasH);
    }
    EXPECT_LE(r.Width, c.CanvasW);
    EXPECT_LE(r.Height, c.CanvasH);
    Create(form, "size.gif", 2);
    const TGifRead gif = ReadGif(Path("size.gif"));
    // The logical screen follows the canvas, not the frame: a 50x40 picture on 201x151 must still
    // give a screen of 201x151.
    EXPECT_EQ(gif.Width, c.CanvasW);
    EXPECT_EQ(gif.Height, c.CanvasH);
    ASSERT_EQ(gif.Frames.size(), 1u);
    std::string first;
    EXPECT_EQ(Differences(PreviewOf(form, 0), gif.Frames[0], first), 0) << first;
  }
}

TEST_F(PreviewMatchesFilesTest, SavingAndReopeningGivesTheSameGif)
{
  TAVIForm& form = Project(1, 200, 150);
  Add(form, WritePicture(Path("a.png"), 100, 80, 1));
  form.FStretchNewFrames = true;
  Add(form, WritePicture(Path("big.png"), 300, 200, 3));
  form.FStretchNewFrames = false;
  Add(form, WriteTransparentGif(Path("clear.gif"), 40, 30));
  ASSERT_EQ(form.FrameCount(), 3);
  form.FSelection = {0};
  Properties(form, [](TDelayForm& d) {
    d.CSpinEditWidth->SetValue(70);
    d.CSpinEditLeft->SetValue(20);
  });
  // The selection is deliberately not in frame order. Together with the vertical flip of frame 0
  // below, each of the three frames carries a flip into the saved project.
  form.FSelection = {2, 1};
  form.ItemHorizVert->Click();
  form.FSelection = {0};
  form.ItemVertical->Click();
  Create(form, "before.gif", 2);
  ASSERT_TRUE(form.SaveProject(Path("p.mcp")));
  form.LoadProject(Path("p.mcp"));
  ASSERT_EQ(form.FrameCount(), 3);
  Create(form, "after.gif", 2);
  // Equality byte for byte covers more than pixels. Whatever the GIF takes from the project, such
  // as frame positions, sizes, flips and colour options, has to survive saving and loading.
  EXPECT_EQ(ReadFileBytes(Path("before.gif")), ReadFileBytes(Path("after.gif")));
}

TEST_F(PreviewMatchesFilesTest, AMirroredDitheredFrameIsTheMirroredPictureReducedOnEveryPath)
{
  // A smooth gradient of far more than 256 colours: Floyd-Steinberg leaves a
  // dither pattern in it, which a mirror after the reduction would not have.
  QImage gradient(160, 96, QImage::Format_RGB32);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 160; ++x)
      gradient.setPixel(x, y, qRgb(x * 255 / 159, y * 255 / 95, (x + 2 * y) * 255 / 351));
  ASSERT_TRUE(gradient.save(Path("gradient.png"), "PNG"));

  struct RenderPath {
    const char* Name;
    std::function<void(PreviewMatchesFilesTest&, TAVIForm&)> Run;
  };
  const RenderPath paths[] = {
      {"added", [](PreviewMatchesFilesTest&, TAVIForm&) {}},
      {"flipped both ways", [](PreviewMatchesFilesTest&, TAVIForm& form) { form.ItemHorizVert->Click(); }},
      {"flipped, then its properties",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.ItemHorizontal->Click();
         Properties(form, [](TDelayForm& d) { d.CSpinEditLeft->SetValue(12); });
         EXPECT_EQ(form.FFrameRects[0].Left, 12);
       }},
      {"flipped, then its GIF options",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.ItemVertical->Click();
         GifOptionsOk(form);
       }},
      {"flipped, then refreshed",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.ItemHorizontal->Click();
         form.ActionRefreshExecute(nullptr);
       }},
      {"flipped, saved and reopened",
       [](PreviewMatchesFilesTest& t, TAVIForm& form) {
         form.ItemHorizVert->Click();
         ASSERT_TRUE(form.SaveProject(t.File("p.mcp")));
         form.LoadProject(t.File("p.mcp"));
         ASSERT_EQ(form.FrameCount(), 1);
         form.FSelection = {0};
       }},
      {"flipped, then an AVI project and a GIF project again",
       [](PreviewMatchesFilesTest&, TAVIForm& form) {
         form.ItemVertical->Click();
         // In the AVI project the frame is true colour, so going back to GIF needs a new
         // reduction, and that one must again start from the mirrored picture.
         ProjectOptions(form, [](TOptionsForm& d) { d.XPRadioButton1->SetChecked(true); });
         ASSERT_EQ(form.FOutputType, 0);
         ProjectOptions(form, [](TOptionsForm& d) { d.XPRadioButton2->SetChecked(true); });
         ASSERT_EQ(form.FOutputType, 1);
       }},
  };
  for (const RenderPath& path : paths) {
    SCOPED_TRACE(path.Name);
    TAVIForm& form = Project(1, 200, 150);
    // Set before adding, because the new frame takes its GIF options from these defaults. The
    // check after the path has run makes sure that no command dropped the dithering.
    form.FDefaultGifOptions.ColorDither = dmFloydSteinberg;
    Add(form, Path("gradient.png"));
    ASSERT_EQ(form.FrameCount(), 1);
    form.FSelection = {0};
    path.Run(*this, form);
    ASSERT_EQ(form.FrameCount(), 1);
    ASSERT_EQ(form.FGifOptions[0].ColorDither, dmFloydSteinberg);
    // The unflipped frame is the baseline. On every other path a lost flip mode would also make
    // the expected picture unmirrored and let the test pass without testing a mirror.
    if (std::string(path.Name) != "added") {
      ASSERT_GT(form.FFlipModes[0], 0);
    }

    // The rule: the picture mirrored by the frame's flip mode, then reduced
    // with its options.
    const int flip = form.FFlipModes[0];
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(160, 96);
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 160; ++x) {
        // Bit 1 mirrors left to right and bit 2 top to bottom. With flip mode 3, pixel 0,0 takes
        // its colour from 159,95.
        const int sx = flip & 1 ? 159 - x : x;
        const int sy = flip & 2 ? 95 - y : y;
        const QRgb c = gradient.pixel(sx, sy);
        // A 24-bit scan line stores three bytes per pixel in the order blue, green, red.
        uint8_t* p = expected.ScanLine(y) + 3 * x;
        p[0] = static_cast<uint8_t>(qBlue(c));
        p[1] = static_cast<uint8_t>(qGreen(c));
        p[2] = static_cast<uint8_t>(qRed(c));
      }
    // Reduces the bitmap in place. The mirroring has to come first: Floyd-Steinberg passes each
    // pixel's error on to its neighbours in scan order, so reducing first and mirroring afterwards
    // gives a different pattern.
    ReduceFrameColors(expected, form.FGifOptions[0]);
    const TBitmap& working = *form.FFrameBitmaps[0];
    ASSERT_EQ(working.PixelFormat(), pf8bit);
    ASSERT_EQ(working.Width(), 160);
    ASSERT_EQ(working.Height(), 96);
    int differ = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 160; ++x)
        differ += working.PixelColor(x, y) != expected.PixelColor(x, y);
    EXPECT_EQ(differ, 0) << "of 15360 pixels";
    ExpectFilesShowThePreview(form);
  }
}
