// What the converter's three export threads share.
#include "output/AviEditorThreads.h"

#include "app/AVIForm.h"
#include "app/CloseRequest.h"
#include "filters/pixels/ResampleBicubic.h"
#include "output/FormAVIEditor.h"
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Gauges.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <new>

namespace {

void NewGauge(TFormAVIEditor& editor)
{
  // Hidden until the first frame is written: it has no parent yet.
  editor.FGauge = std::make_unique<TCGauge>(nullptr);
}

void SetPanel(TFormAVIEditor& editor, int index, const QString& text)
{
  editor.StatusBar1->Panels()->Items(index)->SetText(text);
}

} // namespace

TAviExportThread::TAviExportThread(bool CreateSuspended, const QString& selectedText)
    : TThread(CreateSuspended), FEditor(*FormAVIEditor), FCount(FormAVIEditor->FExportCount),
      FSelectedText(selectedText)
{
  SetReturnValue(0);
  FEditor.FBusy = true;
  ShowCount(FCount);
  NewGauge(FEditor);
}

void TAviExportThread::ShowCount(int count) { SetPanel(FEditor, 3, FSelectedText + QString::number(count)); }

void TAviExportThread::RunStep(const std::function<void()>& step)
{
  Synchronize([&] {
    QString message;
    try {
      step();
      // The main window is closing: the export stops before its next frame
      // as the stop command stops it, and leaves no file of its own.
      if (AVIForm && CloseRequested(*AVIForm))
        Terminate();
      return;
    } catch (const Exception& e) {
      message = e.Message();
    } catch (const std::bad_alloc&) {
      message = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
      message = QString::fromLocal8Bit(e.what());
    }
    FFailed = true;
    ShowMessage(message);
  });
}

void TAviExportThread::WriteFile(const QString& path, const std::function<void()>& write)
{
  try {
    write();
  } catch (const std::exception&) {
    // A folder that is not there is the user's to mend, so it is named.
    const QFileInfo file(path);
    if (!file.dir().exists())
      throw Exception(Txt("AviEdNoFolder").arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName()));
    throw Exception(Txt("AviEdCannotWrite") + path);
  }
}

void TAviExportThread::CommonCleanup() { CommonCleanup(FCount); }

void TAviExportThread::CommonCleanup(int shownCount)
{
  FEditor.ActionBreak->SetEnabled(false);
  SetPanel(FEditor, 1, QString());
  ShowCount(shownCount);
  NewGauge(FEditor);
  FEditor.StatusBar1->Repaint();
  FEditor.FBusy = false;
}

void TAviExportThread::SetUpGauge(int maximum)
{
  TCGauge& gauge = *FEditor.FGauge;
  gauge.SetParent(FEditor.StatusBar1);
  gauge.SetBackColor(clWhite);
  gauge.SetForeColor(clBlue);
  gauge.SetBounds(0, 0, FEditor.StatusBar1->Panels()->Items(0)->Width(), FEditor.StatusBar1->Height());
  gauge.SetMinValue(0);
  gauge.SetMaxValue(maximum);
  gauge.Show();
}

void TAviExportThread::GaugeProgress(int progress)
{
  if (FEditor.FGauge)
    FEditor.FGauge->SetProgress(progress);
}

std::unique_ptr<TBitmap> TAviExportThread::FetchFrame(int position)
{
  const auto& list = FEditor.FExportFrames;
  if (position < 0 || static_cast<size_t>(position) >= list.size())
    return nullptr;
  auto source = std::make_unique<TBitmap>();
  source->SetPixelFormat(pf24bit);
  source->SetSize(FEditor.FAviWidth, FEditor.FAviHeight);
  // The stop command ends the wait for the frame, not only the export after it.
  const QScopedValueRollback fetching(FEditor.FExportFetching, true);
  if (!FEditor.ReaderGetFrame(list[static_cast<size_t>(position)], source.get()))
    return nullptr;
  if (!FEditor.FResize)
    return source;
  auto target = std::make_unique<TBitmap>();
  target->SetPixelFormat(pf24bit);
  target->SetSize(FEditor.FNewWidth, FEditor.FNewHeight);
  ResampleBicubic(*target, *source);
  return target;
}
