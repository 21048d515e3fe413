// The paint editor's undo and redo history and the memory monitor that
// keeps it within the free memory.
#include "editor/FormEditor.h"

#include "app/AVIForm.h"
#include "editor/MemoryGauge.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBars.h"

void TFormEditor::PushUndo()
{
  if (!FImage)
    return;
  FHistory.Push(*FImage);
  ButRedo->SetEnabled(false);
  if (AVIForm && AVIForm->FMemoryCheck)
    CheckMemory();
  UpdateHistoryButtons();
}

void TFormEditor::UpdateHistoryButtons()
{
  ButUndo->SetEnabled(FHistory.CanUndo());
  ButClear->SetEnabled(FHistory.CanUndo());
  ButRedo->SetEnabled(false);
}

void TFormEditor::ButUndoClick(TObject*)
{
  if (!FImage || !FHistory.Undo(*FImage))
    return;
  ButUndo->SetEnabled(FHistory.CanUndo());
  ButRedo->SetEnabled(true);
  PaintBox1->Repaint();
}

void TFormEditor::ButRedoClick(TObject*)
{
  if (!FImage || !FHistory.Redo(*FImage))
    return;
  ButUndo->SetEnabled(true);
  ButRedo->SetEnabled(FHistory.CanRedo());
  PaintBox1->Repaint();
}

void TFormEditor::ButClearClick(TObject*)
{
  FHistory.Clear();
  PushUndo();
  ButRedo->SetEnabled(false);
  ButUndo->SetEnabled(false);
  ButClear->SetEnabled(false);
  if (AVIForm && AVIForm->FMemoryCheck)
    CheckMemory();
}

void TFormEditor::CheckMemory()
{
  if (!FMemoryStatusProc)
    return;
  TMemoryStatus first;
  if (!FMemoryStatusProc(first))
    return;
  int percent = FreeMemoryPercent(first);
  if (AVIForm && percent <= AVIForm->FMemoryLimit) {
    // At most one snapshot leaves each queue per change; a lone current
    // state goes too, and the next change starts the history anew.
    FHistory.DropOldest();
    ButUndo->SetEnabled(FHistory.CanUndo());
    ButRedo->SetEnabled(FHistory.CanRedo());
    ButClear->SetEnabled(FHistory.CanClear());
    TMemoryStatus again;
    if (FMemoryStatusProc(again))
      percent = FreeMemoryPercent(again);
  }
  Panel9->SetHeight(FreeGaugeHeight(percent, Panel6->Height()));
  Panel9->SetCaption(QString::number(percent) + QLatin1Char('%'));
  Panel9->SetHint(Txt("EdFreeMemory") + QString::number(first.AvailPhys / 1024) + Txt("EdKb"));
  Panel8->SetHint(Txt("EdUsedMemory") + QString::number((first.TotalPhys - first.AvailPhys) / 1024) + Txt("EdKb"));
}
