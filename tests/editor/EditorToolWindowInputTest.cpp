// The paint editor runs modal; its tool windows must still take the
// user's clicks. The clicks here go to the windows as the window system
// delivers them, so Qt's modality decides whether they arrive.
#include "editor/FormGradient.h"
#include "editor/PaletteImage.h"
#include "filters/EffectDialog.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/editor/EditorTestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

namespace {

// A left click at a place of a widget, delivered to its window.
void ClickAt(QWidget* widget, QPoint at)
{
  QWidget* top = widget->window();
  ASSERT_NE(top->windowHandle(), nullptr);
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
}

void Click(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

// Opens the list with a click and clicks its row.
void ChooseRow(TComboBox* combo, int row)
{
  Click(combo);
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) << "the list did not open";
  // A release at once after the list opens is taken for the end of the opening click.
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  ClickAt(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 2000)) << "the list stayed open";
}

class EditorToolWindowInputTest : public EditorTest {
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    // All four windows open again with the editor, as the editor opens them.
    Editor->FPaletWasShown = true;
    Editor->FSelectFillWasShown = true;
    Editor->FFiltersWasShown = true;
    Editor->FWidthWasShown = true;
    Editor->FPaletLeft = 10;
    Editor->FPaletTop = 10;
    Editor->FSelectFillLeft = 10;
    Editor->FSelectFillTop = 450;
    Editor->FFiltersLeft = 300;
    Editor->FFiltersTop = 450;
    Editor->FWidthLeft = 600;
    Editor->FWidthTop = 450;
  }

  // Presses a window's options button and tells which modal form came up
  // (closed again at once), or null.
  template <class Dialog> bool OptionsOpen(TXiButton* button)
  {
    bool opened = false;
    TModalWatch watch = WhenFormShownModal([&](TForm* form) {
      opened = dynamic_cast<Dialog*>(form) != nullptr;
      form->Close();
    });
    Click(button);
    return opened;
  }
};

} // namespace

TEST_F(EditorToolWindowInputTest, TheFilterListAndItsOptionsTakeClicksWhileTheEditorIsModal)
{
  Main->FFilterNames = {"RGB", "Пазлы", "Сфера"};
  Main->FFilterIndex = 0;
  Main->FFilterName = QStringLiteral("RGB");
  WhileFrameOpen([&](TFormEditor& editor) {
    ASSERT_TRUE(editor.Modal());
    ASSERT_TRUE(Filters->Visible());
    ChooseRow(Filters->ComboBox1, 2);
    EXPECT_EQ(Filters->ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(Main->FFilterIndex, 2);
    EXPECT_EQ(editor.ButFilter->Hint(), QStringLiteral("Сфера"));
    EXPECT_TRUE(OptionsOpen<TEffectDialog>(Filters->XiButton1)) << "no filter dialog";
    EXPECT_TRUE(editor.Visible());
  });
}

TEST_F(EditorToolWindowInputTest, APaletteSwatchTakesAClickWhileTheEditorIsModal)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    ASSERT_TRUE(Palet->Visible());
    editor.UpdateDrawColor(clGreen);
    // Row 17, column 5: pure red.
    ClickAt(Palet->Image1, QPoint(SwatchLeft(4) + 4, SwatchTop(16) + 4));
    EXPECT_EQ(Main->FDrawColor, RGB(0xFF, 0, 0));
  });
}

TEST_F(EditorToolWindowInputTest, TheFillKindsAndTheirOptionsTakeClicksWhileTheEditorIsModal)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    ASSERT_TRUE(SelectFill->Visible());
    ChooseRow(SelectFill->ComboBox1, 1);
    EXPECT_EQ(editor.FFillKind, 1);
    EXPECT_TRUE(OptionsOpen<TFormGradient>(SelectFill->XiButton1)) << "no gradient dialog";
  });
}

TEST_F(EditorToolWindowInputTest, ThePenWidthArrowTakesClicksWhileTheEditorIsModal)
{
  Main->FPenWidth = 3;
  WhileFrameOpen([&](TFormEditor&) {
    ASSERT_TRUE(Width->Visible());
    const int before = Width->CSpinEdit1->Value();
    Click(Width->CSpinEdit1->Button()->UpButton());
    EXPECT_EQ(Width->CSpinEdit1->Value(), before + 1);
    EXPECT_EQ(Main->FPenWidth, before + 1);
  });
}

TEST_F(EditorToolWindowInputTest, TheShapeChooserTakesClicksWhileTheEditorIsModal)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    // A release in the shape button's corner opens the chooser.
    editor.ButShapeMouseUp(editor.ButShape, mbLeft, {}, 30, 30);
    ASSERT_TRUE(Shape->Visible());
    const QList<QAbstractButton*> kinds = Shape->RadioGroup1->findChildren<QAbstractButton*>();
    ASSERT_EQ(kinds.size(), 6);
    Click(kinds[2]);
    EXPECT_EQ(Main->FShapeKind, 2);
    EXPECT_FALSE(Shape->Visible());
  });
}
