// The electric field page inside the main window: controls, mouse protocol, presets,
// zoom, the 3-D view, the Field menu, and the one-loop-at-a-time rule.
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <cstdio>
#include <optional>

#include "app/pages/field_page.h"
#include "box_centre.h"
#include "main_window_fixture.h"
#include "platform/clipboard.h"
#include "platform/paint_box.h"
#include "platform/printer.h"
#include "pump_every_step.h"
#include "widgets/speed_button.h"

namespace {

// Each test starts with the main window built from a program folder, shown, and switched to the
// electric field topic. The fixture keeps pointers to the field page controller and its plot, both
// owned by the window.
class FieldPageTest : public MainWindowTest {
protected:
  // Set in SetUp. Both point into objects owned by Form, so they stay valid only while the window
  // lives.
  TFieldPage *Page = nullptr;
  TFieldPlot *Plot = nullptr;
  // Created only by DuringNextPlot; being a fixture member, it lasts until the test ends.
  std::optional<TPumpEveryStep> EveryStep;
  void SetUp() override {
    MainWindowTest::SetUp();
    MakeProgramFolder();
    MakeWindow();
    // The cast gives null if the Field sheet's page is not a TFieldPage. The assertion then stops
    // the test before any later line dereferences Page.
    Page = dynamic_cast<TFieldPage *>(Form->PageOfSheet(TSheet::Field));
    ASSERT_NE(Page, nullptr);
    // Borrows the page's plot; ownership stays with the page's unique_ptr.
    Plot = Page->FieldPlot.get();
    Form->show();
    Form->DoTopicChange(Form->ElectricFieldItem);
    // Processes the events queued by showing the window and changing topic, so tests see the
    // laid-out field sheet.
    Pump();
  }
  // Runs F once from the message pump of the next field-line pass, after it has stored
  // its first line (the pump dispatches at every step for the rest of the test).
  void DuringNextPlot(std::function<void()> F) {
    EveryStep.emplace();
    AtEachPump(Form.get(), [this, F] {
      // Skips every pump outside a field-line pass, and those before its first line, so F always
      // sees a running plot holding at least one line.
      if (!Page->Running() || Plot->Lines.empty()) return false;
      F();
      return true;
    });
  }
};

// Counts the pixels whose colour equals C, ignoring alpha. Both sides are masked to 24 bits, so an
// opaque 0xFFFFFF80 pixel matches C = 0xFFFF80.
int Count(const QImage &Img, QRgb C) {
  int N = 0;
  // The comparison is a bool, so each pixel adds 0 or 1.
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) N += (Img.pixel(X, Y) & 0xFFFFFF) == (C & 0xFFFFFF);
  return N;
}

} // namespace

TEST_F(FieldPageTest, ControlsOfBothSheets) {
  EXPECT_EQ(Page->FChargeBtn->Caption(), "Q=1");
  EXPECT_EQ(Page->FChargeBtn->Hint(), "set size of charge");
  EXPECT_EQ(Page->FChargeBtn->DropDownMenu(), Page->ChargePUM);
  ASSERT_EQ(Page->ChargePUM->actions().size(), 5);
  EXPECT_EQ(Page->ChargePUM->actions()[4]->text().toStdString(), "5");
  // The charge menu item's data carries the charge it sets: the fifth item reads "5" and holds 5.
  EXPECT_EQ(Page->ChargePUM->actions()[4]->data().toInt(), 5);
  EXPECT_EQ(Page->AddBtn->Caption(), "add");
  EXPECT_EQ(Page->AddBtn->Hint(),
            "add charges|If this button is down you can add charges by clicking with the mouse");
  EXPECT_EQ(Page->SelectBtn->Hint(),
            "select charges|If this button is down you can move or delete charges with the mouse");
  EXPECT_EQ(Page->FClearBtn->Hint(), "clear screen|Clear the current plot");
  EXPECT_TRUE(Page->AddBtn->Down());
  EXPECT_FALSE(Page->SelectBtn->Down());
  EXPECT_EQ(Page->AddBtn->GroupIndex(), 1);
  EXPECT_EQ(Page->FPlotBtn->Caption(), "plot E");
  EXPECT_EQ(Page->FPlotBtn->Hint(), "plot field lines");
  EXPECT_EQ(Page->VplotBtn->Caption(), "plot V");
  EXPECT_EQ(Page->VplotBtn->Hint(), "plot equipotentials");
  EXPECT_EQ(Page->FAbortBtn->Caption(), "abort");
  EXPECT_EQ(Page->FAbortBtn->Hint(), "stop the current plot");
  EXPECT_TRUE(Page->FGridBtn->Down());
  EXPECT_TRUE(Page->FGridBtn->AllowAllUp());
  EXPECT_EQ(Page->FGridBtn->Hint(), "show/hide grid");
  EXPECT_EQ(Page->F3DBtn->Caption(), "3D");
  EXPECT_EQ(Page->F3DBtn->Hint(), "show 3D view");
  EXPECT_EQ(Page->FZoomBtn->Caption(), "zoom");
  std::vector<std::pair<std::string, int>> Zooms;
  for (QAction *A : Page->FZoomPUM->actions()) Zooms.push_back({A->text().toStdString(), A->data().toInt()});
  // Zoom data is the grid size in pixels: 16 is 100%, and each 4-pixel step is 25%, so 12 is 75%
  // and 24 is 150%.
  EXPECT_EQ(Zooms, (std::vector<std::pair<std::string, int>>{{"75%", 12}, {"100%", 16}, {"125%", 20}, {"150%", 24}}));
  Zooms.clear();
  for (QAction *A : Page->ThreeDZoomPUM->actions()) Zooms.push_back({A->text().toStdString(), A->data().toInt()});
  // On the 3-D view 8 spacing units are 100%, each step of 2 is 25%, and 16 gives 200%.
  EXPECT_EQ(Zooms, (std::vector<std::pair<std::string, int>>{
                       {"100%", 8}, {"125%", 10}, {"150%", 12}, {"175%", 14}, {"200%", 16}}));
  EXPECT_EQ(Page->Close3DBtn->Caption(), "2D");
  EXPECT_EQ(Page->Close3DBtn->Hint(), "return to 2D view");
  EXPECT_EQ(Page->Reset3DBtn->Caption(), "reset");
  EXPECT_EQ(Page->RotationLabel->text().toStdString(), "rotation");
  EXPECT_EQ(Page->ElevationLabel->text().toStdString(), "elevation");
  EXPECT_EQ(Page->threeDpic->width(), 400);
  EXPECT_EQ(Page->threeDpic->toolTip().toStdString(),
            "Use left mouse button to rotate; use right mouse button to pan");
  // The picture is the plot's size, inside its white scroll box.
  EXPECT_EQ(Page->FieldPic->width(), 641);
  EXPECT_EQ(Page->FieldSB->widget(), Page->FieldPic);
  // The toolbar fits the page width the topic table gives.
  EXPECT_LE(Page->FieldToolbar->sizeHint().width(), Form->MainPCWidth());
  EXPECT_LE(Page->ThreeDToolbar->sizeHint().width(), Form->MainPCWidth());
  // Idle with no charge: abort is off, and so are the commands that need charges.
  bool Done = false;
  // The idle pass sets the enabled state of the toolbar from the plot; Done is only an output
  // here.
  Form->AppIdle(Done);
  EXPECT_FALSE(Page->FAbortBtn->Enabled());
  EXPECT_FALSE(Page->FPlotBtn->Enabled());
  EXPECT_TRUE(Page->F3DBtn->Enabled());
  // In add mode a click puts down a charge, which is what enables plot E on the next idle pass.
  Page->FieldPicMouseDown(mbLeft, 3, 3);
  Form->AppIdle(Done);
  EXPECT_TRUE(Page->FPlotBtn->Enabled());
}

TEST_F(FieldPageTest, ChargeMenuSetsTheCharge) {
  // The third item sets charge 3.
  QAction *Three = Page->ChargePUM->actions()[2];
  Three->trigger();
  EXPECT_EQ(Page->CurrentCharge, 3);
  EXPECT_EQ(Page->FChargeBtn->Caption(), "Q=3");
  // The popup handler ticks just the item whose charge equals CurrentCharge.
  Page->ChargePUMPopup();
  for (QAction *A : Page->ChargePUM->actions()) EXPECT_EQ(A->isChecked(), A == Three);
}

TEST_F(FieldPageTest, AddingChargesWithTheMouse) {
  // A click at (3, 3) lands on the grid point (16, 16), with the current charge 1 and a positive
  // sign for the left button.
  Page->FieldPicMouseDown(mbLeft, 3, 3);
  ASSERT_EQ(Plot->Charges.size(), 1u);
  EXPECT_EQ(Plot->Charges[0].X, 16);
  EXPECT_EQ(Plot->Charges[0].Y, 16);
  EXPECT_EQ(Plot->Charges[0].Value, 1);
  Page->CurrentCharge = 2;
  // The right button negates the current charge, so 2 becomes -2.
  Page->FieldPicMouseDown(mbRight, 100, 100); // snaps to (96, 96)
  ASSERT_EQ(Plot->Charges.size(), 2u);
  EXPECT_EQ(Plot->Charges[1].Value, -2);
  // (104, 104) snaps onto the charge at (96, 96), though it lies outside its square:
  // the point tested is the snapped one.
  Page->FieldPicMouseDown(mbLeft, 104, 104);
  // A click that snaps onto an existing charge adds nothing.
  EXPECT_EQ(Plot->Charges.size(), 2u);
  // The charge is on the picture.
  EXPECT_EQ(Page->FieldPic->Image().pixel(96, 90) & 0xFFFFFF, 0x0000FFu); // blue disc
}

TEST_F(FieldPageTest, SyntheticClickReachesThePicture) {
  // The local point goes to the picture itself, with its global point mapped from it. (161, 158)
  // snaps to (160, 160), which is 10 cells of 16.
  QMouseEvent Down(QEvent::MouseButtonPress, QPointF(161, 158), Page->FieldPic->mapToGlobal(QPointF(161, 158)),
                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Page->FieldPic, &Down);
  ASSERT_EQ(Plot->Charges.size(), 1u);
  EXPECT_EQ(Plot->Charges[0].X, 160);
}

TEST_F(FieldPageTest, AddingAfterAPlotRemovesIt) {
  int X = 320, Y = 320;
  Plot->AddCharge(X, Y, 1);
  Page->FPlotBtnClick();
  Page->VplotBtnClick();
  // Without a running loop both passes finish inside their click handlers. AbortFlag reads set
  // once no loop is running.
  EXPECT_TRUE(bool(Plot->LinesDrawn));
  EXPECT_TRUE(bool(Plot->ContoursDrawn));
  EXPECT_TRUE(bool(AbortFlag));
  // Adding a charge invalidates both plots: the flags drop, and the stored lines and contour
  // segments are emptied as well.
  Page->FieldPicMouseDown(mbLeft, 100, 100);
  EXPECT_EQ(Plot->Charges.size(), 2u);
  EXPECT_FALSE(bool(Plot->LinesDrawn));
  EXPECT_FALSE(bool(Plot->ContoursDrawn));
  EXPECT_TRUE(Plot->Lines.empty());
  EXPECT_TRUE(Plot->Segments.empty());
}

TEST_F(FieldPageTest, StatusShowsTheGridCell) {
  // The read-out is cell = pixel / Tag + 1. Pixels 0 to Tag-1 are cell 1; at Tag 12, (12, 36)
  // gives x:2 y:4.
  for (int Tag : {12, 16, 24}) {
    Page->DoFieldZoom(Tag);
    Page->FieldPicMouseMove(0, 0);
    EXPECT_EQ(Form->StatusBar->PanelText(0), "x:1 y:1") << Tag;
    Page->FieldPicMouseMove(Tag - 1, Tag - 1);
    EXPECT_EQ(Form->StatusBar->PanelText(0), "x:1 y:1") << Tag;
    Page->FieldPicMouseMove(Tag, 3 * Tag);
    EXPECT_EQ(Form->StatusBar->PanelText(0), "x:2 y:4") << Tag;
  }
}

TEST_F(FieldPageTest, SelectModeDragsAndDeletes) {
  // The test uses a +1 charge at (160, 160) and a -1 charge at (320, 160).
  int X = 160, Y = 160;
  Plot->AddCharge(X, Y, 1);
  X = 320;
  Plot->AddCharge(X, Y, -1);
  Page->SelectBtn->SetDown(true);
  // The click handler reads the button states. With SelectBtn down it enters select mode, raises
  // AddBtn and changes the picture's tooltip.
  Page->AddBtnClick();
  EXPECT_FALSE(Page->AddBtn->Down());
  EXPECT_EQ(Page->FieldPic->toolTip().toStdString(), "Left click to move charge; right click to delete charge");
  Page->FieldPic->Canvas();
  // Paints the plot onto the picture's canvas, so the drag background is copied from a drawn
  // picture.
  Plot->Draw(Page->FieldPic->Canvas());
  // Drag the first charge to (240, 240); it is redrawn there while moving.
  Page->FieldPicMouseDown(mbLeft, 163, 162);
  EXPECT_TRUE(Page->Dragging);
  ASSERT_NE(Page->DragBackground, nullptr);
  // The press at (163, 162) grabs the charge at (160, 160). GrabX is the offset from its square's
  // left edge at 152, which is 160 minus a half width of 8.
  EXPECT_EQ(Page->GrabX, 163 - 152);
  // The background lost the charge: white where its disc was, grid lines through it.
  EXPECT_EQ(Page->DragBackground->Canvas().Pixels(156, 156), clWhite);
  // (156, 156) lay inside the removed disc and is now white; (160, 156) is on the vertical grid
  // line x = 160, so it is grey.
  EXPECT_EQ(Page->DragBackground->Canvas().Pixels(160, 156), TColor(0xC0C0C0));
  Page->FieldPicMouseMove(243, 242);
  // The disc follows the grab offsets: its square's left is 243-11 = 232 and its top 242-10 = 232.
  // Pixel (240, 233) is its centre column, one row below the top, and is red for a positive
  // charge.
  EXPECT_EQ(Page->FieldPic->Image().pixel(243 - 11 + 8, 242 - 10 + 1) & 0xFFFFFF, 0xFF0000u); // red disc, above its label
  // The drop snaps to (240, 240). The moved charge ends up last in Charges with its value kept.
  Page->FieldPicMouseUp(mbLeft, 243, 242);
  EXPECT_FALSE(Page->Dragging);
  EXPECT_EQ(Page->DragBackground, nullptr);
  ASSERT_EQ(Plot->Charges.size(), 2u);
  EXPECT_EQ(Plot->Charges.back().X, 240);
  EXPECT_EQ(Plot->Charges.back().Value, 1);
  // A drop onto the other charge is refused: it stays where it was.
  const int Moved = int(Plot->Charges.size()) - 1;
  Page->FieldPicMouseDown(mbLeft, 240, 240);
  // (321, 162) snaps to (320, 160), which the -1 charge already holds.
  Page->FieldPicMouseUp(mbLeft, 321, 162); // onto the charge at (320, 160)
  EXPECT_EQ(Plot->Charges[Moved].X, 240);
  // Right click deletes.
  Page->FieldPicMouseDown(mbRight, 320, 160);
  ASSERT_EQ(Plot->Charges.size(), 1u);
  EXPECT_EQ(Plot->Charges[0].Value, 1);
}

TEST_F(FieldPageTest, DraggingIsClampedToTheScrollBox) {
  int X = 320, Y = 320;
  Plot->AddCharge(X, Y, 1);
  Page->SelectBtn->SetDown(true);
  Page->AddBtnClick();
  // The point starts far right of and above the picture, so both coordinates must be pulled in.
  int CX = 5000, CY = -300;
  Page->ClampToScrollBox(CX, CY);
  // The viewport's top-left corner in picture coordinates. The clamped point must lie in the
  // visible part and within the 640-pixel picture.
  const QPoint TopLeft = Page->FieldPic->mapFrom(Page->FieldSB->viewport(), QPoint(0, 0));
  EXPECT_EQ(CY, std::max(0, TopLeft.y()));
  EXPECT_LE(CX, TopLeft.x() + Page->FieldSB->viewport()->width() - 1);
  EXPECT_LE(CX, 640);
}

TEST_F(FieldPageTest, AResizeKeepsThePointAtTheBoxsCentre) {
  const QPoint Middle = PointAtBoxCentre(Page->FieldSB);
  // The picture is 641 wide, so its middle is 320.5 and the check allows one pixel either way.
  EXPECT_NEAR(Middle.x(), Page->FieldPic->width() / 2, 1); // centred at the first showing
  ExpectResizesKeepTheCentre(Page->FieldSB, [this](int DW, int DH) {
    Form->resize(Form->width() + DW, Form->height() + DH);
    // Lets the resize reach the scroll box before the helper measures the centre again.
    Pump();
  });
}

TEST_F(FieldPageTest, PresetsAtEveryZoom) {
  // An unknown preset name is reported by a false return.
  EXPECT_FALSE(Page->ApplyPreset("NOSUCH"));
  Page->DoFieldZoom(12);
  EXPECT_EQ(Plot->GridSize, 12);
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  ASSERT_EQ(Plot->Charges.size(), 2u);
  // Preset positions are given in grid cells and scaled by GridSize: cell 17 at grid 12 is pixel
  // 204.
  EXPECT_EQ(Plot->Charges[0].X, 17 * 12);
  EXPECT_EQ(Plot->Charges[0].Y, 20 * 12);
  EXPECT_EQ(Plot->Charges[1].X, 23 * 12);
  EXPECT_EQ(Plot->Charges[1].Value, -1);
  // The preset runs both passes to the end before returning, leaving no zoom pending and no loop
  // running.
  EXPECT_TRUE(bool(Plot->LinesDrawn));
  EXPECT_TRUE(bool(Plot->ContoursDrawn));
  EXPECT_TRUE(bool(AbortFlag));
  EXPECT_FALSE(Page->Zooming);
  EXPECT_FALSE(Page->Running());

  Page->DoFieldZoom(16);
  Page->CurrentCharge = 4;
  ASSERT_TRUE(Page->ApplyPreset("NP2"));
  // Writes the picture into the build folder; nothing here reads it back.
  Page->FieldPic->Image().save(QString::fromStdString(std::string(VORNELLE_BINARY_DIR) + "/field_page_np2.png"));
  EXPECT_EQ(Plot->Charges.size(), 4u);
  // A preset resets the charge choice to 1, along with its button caption.
  EXPECT_EQ(Page->CurrentCharge, 1);
  EXPECT_EQ(Page->FChargeBtn->Caption(), "Q=1");
  EXPECT_FALSE(Plot->NeutralPoints.empty());
  ASSERT_TRUE(Page->ApplyPreset("NP1"));
  EXPECT_EQ(Plot->Charges.size(), 2u);
  EXPECT_EQ(Plot->Charges[1].Value, 1);
  ASSERT_TRUE(Page->ApplyPreset("PPLATE"));
  Page->FieldPic->Image().save(QString::fromStdString(std::string(VORNELLE_BINARY_DIR) + "/field_page_pplate.png"));
  // PPLATE puts two charges in each row from 15 to 25, one in column 18 and one in column 22: 11
  // rows × 2 = 22.
  ASSERT_EQ(Plot->Charges.size(), 22u);
  EXPECT_EQ(Plot->Charges[0].X, 18 * 16);
  EXPECT_EQ(Plot->Charges[0].Y, 15 * 16);
  EXPECT_EQ(Plot->Charges[1].X, 22 * 16);
  EXPECT_EQ(Plot->Charges[21].Y, 25 * 16);
}

TEST_F(FieldPageTest, PresetFromAnotherTopicKeepsTheTopic) {
  Form->DoTopicChange(Form->ProjectileItem);
  const int Topic = Form->CurrentTopic;
  const QString Caption = Form->windowTitle();
  // The projectile sheet has no grid read-out, so panel 0 is zero wide.
  EXPECT_EQ(Form->StatusBar->PanelWidth(0), 0);
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  // The preset brings up the field sheet without making field the current topic, so the caption
  // stays too.
  EXPECT_EQ(Form->ActiveSheet(), TSheet::Field);
  EXPECT_EQ(Form->CurrentTopic, Topic);
  EXPECT_EQ(Form->windowTitle(), Caption);
  // The field sheet always shows its "x: y:" read-out.
  EXPECT_EQ(Form->StatusBar->PanelWidth(0), 100);
  EXPECT_EQ(Plot->Charges.size(), 2u);
}

TEST_F(FieldPageTest, AbortDuringPresetEndsTheSequence) {
  bool SawRunningState = false;
  Page->DoFieldZoom(24);
  DuringNextPlot([&] {
    SawRunningState = !Page->FPlotBtn->Enabled() && !Page->VplotBtn->Enabled() &&
                      !Page->FClearBtn->Enabled() && !Page->FZoomBtn->Enabled() &&
                      !Page->F3DBtn->Enabled() && Page->FAbortBtn->Enabled();
    Page->FAbortBtn->Click();
  });
  // ApplyPreset returns only after the aborted pass has unwound, so the callback has run by now.
  ASSERT_TRUE(Page->ApplyPreset("PPLATE"));
  EXPECT_TRUE(SawRunningState);
  EXPECT_EQ(Plot->Charges.size(), 22u);
  // The stop came before the field lines could finish: no contour pass followed.
  EXPECT_FALSE(bool(Plot->ContoursDrawn));
  EXPECT_TRUE(Plot->Segments.empty());
  // A finished PPLATE pass would have stored at least 20 lines.
  EXPECT_LT(Plot->Lines.size(), 20u);
  EXPECT_TRUE(bool(AbortFlag));
  EXPECT_FALSE(Page->Running());
  EXPECT_FALSE(Application->LoopRunning());
}

TEST_F(FieldPageTest, TopicChangeDuringPresetLeavesNothingRunning) {
  // The topic change happens inside the plot's own pump. The pass must stop, and the preset must
  // not go on to its contour pass.
  DuringNextPlot([&] { Form->DoTopicChange(Form->ProjectileItem); });
  ASSERT_TRUE(Page->ApplyPreset("PPLATE"));
  EXPECT_EQ(Form->ActiveSheet(), TSheet::Projectile);
  EXPECT_FALSE(bool(Plot->ContoursDrawn));
  EXPECT_FALSE(Page->Running());
  EXPECT_FALSE(Application->LoopRunning());
}

TEST_F(FieldPageTest, CommandsDuringAPlotWaitForIt) {
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  Plot->Clear(1);
  int NestedLines = -1;
  DuringNextPlot([&] {
    // A second "plot E" does not re-enter; a zoom and a preset stop the plot and act
    // after it has unwound.
    Page->FPlotBtnClick();
    // Reaching this line proves the nested click returned; the count is recorded so the outer test
    // can check it ran.
    NestedLines = int(Plot->Lines.size());
    Page->DoFieldZoom(20);
    // Inside the pass the zoom and the preset are only queued: the grid is still 16 and the
    // dipole's -1 charge is unchanged.
    EXPECT_EQ(Plot->GridSize, 16);
    EXPECT_TRUE(Page->ApplyPreset("NP1"));
    EXPECT_EQ(Plot->Charges[1].Value, -1);
  });
  // This pass's first stored line fires the callback above.
  Page->FPlotBtnClick();
  EXPECT_GE(NestedLines, 0);
  Pump();
  // Two pumps run the deferred zoom and then the preset. NP1's second charge lands at 23 × 20 =
  // 460.
  Pump();
  EXPECT_EQ(Plot->GridSize, 20);
  EXPECT_EQ(Plot->Charges.size(), 2u);
  EXPECT_EQ(Plot->Charges[1].Value, 1); // NP1
  EXPECT_EQ(Plot->Charges[1].X, 23 * 20);
  EXPECT_FALSE(Page->Running());
}

TEST_F(FieldPageTest, ZoomKeepsWhatWasDrawn) {
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  Page->DoFieldZoom(20);
  EXPECT_EQ(Plot->GridSize, 20);
  // 40 cells × 20 pixels + 1 = 801. Charges move with the grid (17 × 20 = 340) and both plots are
  // redrawn, not cleared.
  EXPECT_EQ(Page->FieldPic->width(), 801);
  EXPECT_EQ(Plot->Charges[0].X, 17 * 20);
  EXPECT_TRUE(bool(Plot->LinesDrawn));
  EXPECT_TRUE(bool(Plot->ContoursDrawn));
  // Choosing the current zoom again redraws nothing: a mark on the picture stays.
  Page->FieldPic->Canvas().SetPixels(5, 5, clBlue);
  Page->DoFieldZoom(20);
  EXPECT_EQ(Page->FieldPic->Canvas().Pixels(5, 5), clBlue);
  // The popup ticks the item whose data equals the current grid size.
  Page->FZoomPUMPopup();
  for (QAction *A : Page->FZoomPUM->actions()) EXPECT_EQ(A->isChecked(), A->data().toInt() == 20);
}

TEST_F(FieldPageTest, ContourResolutionReplotsContours) {
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  // The segment count at the levels the preset used, compared after the resolution rises to 30.
  const size_t Ten = Plot->Segments.size();
  Page->DoContourResolution(30);
  EXPECT_EQ(Plot->ContourLevels, 30);
  EXPECT_GT(Plot->Segments.size(), Ten);
  EXPECT_TRUE(bool(AbortFlag));
  // The handler ticks the resolution item for ContourLevels; 30 is the "high" item.
  Page->ContourResolution1Click();
  EXPECT_TRUE(Form->ContourHigh1->isChecked());
  EXPECT_FALSE(Form->ContourLow1->isChecked());
}

TEST_F(FieldPageTest, FieldMenuItems) {
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  // Sets the Field menu from the plot: delete items need drawn plots, and reverse current is off
  // on this page.
  Page->Field1Click();
  EXPECT_TRUE(Form->DeleteFieldLines1->isEnabled());
  EXPECT_TRUE(Form->DeleteContours1->isEnabled());
  EXPECT_TRUE(Form->ShowArrows1->isEnabled());
  EXPECT_FALSE(Form->ShowArrows1->isChecked());
  EXPECT_FALSE(Form->ReverseCurrent1->isEnabled());
  EXPECT_TRUE(Form->ContourResolution1->menuAction()->isEnabled());
  Form->ShowArrows1->trigger();
  EXPECT_TRUE(bool(Plot->ShowArrows));
  EXPECT_TRUE(Form->ShowArrows1->isChecked());
  Form->DeleteContours1->trigger();
  EXPECT_FALSE(bool(Plot->ContoursDrawn));
  EXPECT_TRUE(bool(Plot->LinesDrawn));
  Form->DeleteFieldLines1->trigger();
  EXPECT_FALSE(bool(Plot->LinesDrawn));
  // With no field lines left there is nothing to delete and no arrows to show.
  Page->Field1Click();
  EXPECT_FALSE(Form->DeleteFieldLines1->isEnabled());
  EXPECT_FALSE(Form->ShowArrows1->isEnabled());
  // On the 3-D sheet contour resolution is off.
  Page->F3DBtnClick();
  Page->Field1Click();
  EXPECT_FALSE(Form->ContourResolution1->menuAction()->isEnabled());
}

TEST_F(FieldPageTest, ThreeDViewRotatesPansAndZooms) {
  Page->F3DBtnClick();
  EXPECT_EQ(Form->ActiveSheet(), TSheet::ThreeD);
  EXPECT_EQ(Form->StatusBar->PanelWidth(0), 0);
  EXPECT_EQ(Form->CurrentTopic, 2);
  EXPECT_EQ(Page->XrotLabel->text().toStdString(), "30");
  // XrotLabel shows the negated tilt (-30 reads "30"); YrotLabel shows the turn.
  EXPECT_EQ(Page->YrotLabel->text().toStdString(), "-30");
  // Rotation: turn = MulDiv(90, X - GrabX, 200) with GrabX = X0 - MulDiv(200, turn0, 90).
  Page->threeDpicMouseDown(mbLeft, 100, 100);
  EXPECT_EQ(Page->MouseMode, 1);
  // GrabX is placed so that the press point maps back to the current turn -30, and the view does
  // not jump on press.
  EXPECT_EQ(Page->GrabX, 100 - MulDiv(200, -30, 90));
  Page->threeDpicMouseMove(400, 100);
  EXPECT_GT(MulDiv(90, 400 - Page->GrabX, 200), 90);
  // The computed turn exceeds 90, and the view limits it to 90.
  EXPECT_EQ(Page->Field3DTurn, 90); // the view stops at 90
  EXPECT_EQ(Page->Field3DTilt, -30);
  EXPECT_EQ(Page->YrotLabel->text().toStdString(), "90");
  Page->threeDpicMouseUp();
  EXPECT_EQ(Page->MouseMode, 0);
  // From turn 0, 300 pixels would turn it 135: the label reads the 90 the view has.
  Page->Field3DTurn = 0;
  // With turn 0, GrabX is 50. Moving to 350 gives MulDiv(90, 300, 200) = 135, which is again held
  // at 90.
  Page->threeDpicMouseDown(mbLeft, 50, 100);
  Page->threeDpicMouseMove(350, 100);
  EXPECT_EQ(Page->Field3DTurn, 90);
  EXPECT_EQ(Page->YrotLabel->text().toStdString(), "90");
  // Dragging up tilts: tilt = MulDiv(90, GrabY - Y, 200).
  Page->threeDpicMouseMove(350, 10);
  EXPECT_EQ(Page->Field3DTilt, MulDiv(90, Page->GrabY - 10, 200));
  // The rotation label shows the negated tilt.
  EXPECT_EQ(Page->XrotLabel->text().toStdString(), std::to_string(-Page->Field3DTilt));
  Page->threeDpicMouseUp();
  // Pan with the right button.
  Page->threeDpicMouseDown(mbRight, 10, 10);
  // The pan follows the mouse movement: 30-10 = 20 across and 5-10 = -5 down.
  Page->threeDpicMouseMove(30, 5);
  EXPECT_EQ(Plot->SurfaceOffsetX, 20);
  EXPECT_EQ(Plot->SurfaceOffsetY, -5);
  Page->threeDpicMouseUp();
  // Zoom and reset.
  Page->ThreeDZoomPUM->actions()[3]->trigger();
  EXPECT_EQ(Plot->SurfaceSpacing, 14);
  Page->ThreeDZoomPUMPopup();
  EXPECT_TRUE(Page->ThreeDZoomPUM->actions()[3]->isChecked());
  // Reset restores both angles to -30, clears the pan and updates the labels.
  Page->Reset3DBtnClick();
  EXPECT_EQ(Page->Field3DTilt, -30);
  EXPECT_EQ(Page->Field3DTurn, -30);
  EXPECT_EQ(Plot->SurfaceOffsetX, 0);
  EXPECT_EQ(Page->XrotLabel->text().toStdString(), "30");
  EXPECT_EQ(Page->YrotLabel->text().toStdString(), "-30");
  // The picture shows the yellow surface inside a sunken edge.
  const QImage &Img = Page->threeDpic->Image();
  // More than 10000 pixels of the surface colour show it was drawn.
  EXPECT_GT(Count(Img, 0xFFFF80), 10000);
  Img.save(QString::fromStdString(std::string(VORNELLE_BINARY_DIR) + "/field_page_3d.png"));
  Page->Close3DBtnClick();
  EXPECT_EQ(Form->ActiveSheet(), TSheet::Field);
  EXPECT_EQ(Form->StatusBar->PanelWidth(0), 100);
}

TEST_F(FieldPageTest, CopyAndPrintBothPictures) {
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  // Clearing first means the checks see only what this copy put there.
  Clipboard().Clear();
  Page->CopyPicture();
  EXPECT_TRUE(Clipboard().HasMimeType("image/png"));
  EXPECT_TRUE(Clipboard().HasMimeType("image/svg+xml"));
  Page->F3DBtnClick();
  Clipboard().Clear();
  Page->CopyPicture();
  EXPECT_TRUE(Clipboard().HasMimeType("image/svg+xml"));

  int Dialogs = 0;
  // Stands in for the print dialog: it counts calls, asks for one copy and accepts.
  SetPrintDialogHook([&](TPrintDialog &D) {
    ++Dialogs;
    D.Copies = 1;
    return true;
  });
  // The 3-D sheet is still shown for the first pass; the 2D pass returns to the field sheet first.
  for (bool ThreeD : {true, false}) {
    const std::string Pdf = std::string(VORNELLE_BINARY_DIR) + (ThreeD ? "/field_page_3d.pdf" : "/field_page_2d.pdf");
    // The old file is deleted so its existence afterwards proves this print wrote it.
    std::remove(Pdf.c_str());
    Printer().SetOutputFile(Pdf);
    if (!ThreeD) Page->Close3DBtnClick();
    Page->PrintPicture();
    // Printing leaves the window no longer busy and AbortFlag set.
    EXPECT_FALSE(bool(Form->Busy));
    EXPECT_TRUE(bool(AbortFlag));
    FILE *F = std::fopen(Pdf.c_str(), "rb");
    EXPECT_NE(F, nullptr) << Pdf;
    if (F) std::fclose(F);
  }
  EXPECT_EQ(Dialogs, 2);
  // Cancelling the dialog prints nothing.
  SetPrintDialogHook([&](TPrintDialog &) { return false; });
  Printer().SetOutputFile(std::string(VORNELLE_BINARY_DIR) + "/field_page_none.pdf");
  std::remove((std::string(VORNELLE_BINARY_DIR) + "/field_page_none.pdf").c_str());
  Page->PrintPicture();
  EXPECT_EQ(std::fopen((std::string(VORNELLE_BINARY_DIR) + "/field_page_none.pdf").c_str(), "rb"), nullptr);
  // Restores the normal dialog and printer output for later tests.
  SetPrintDialogHook({});
  Printer().SetOutputFile("");
}

TEST_F(FieldPageTest, ClearRemovesEverything) {
  ASSERT_TRUE(Page->ApplyPreset("DIPOLE"));
  // Clear removes the charges along with everything drawn.
  Page->FClearBtn->Click();
  EXPECT_TRUE(Plot->Charges.empty());
  EXPECT_FALSE(bool(Plot->LinesDrawn));
  // Grid off and on again.
  Page->FGridBtn->SetDown(false);
  // The handler reads the button's down state to set ShowGrid.
  Page->FGridBtnClick();
  EXPECT_FALSE(bool(Plot->ShowGrid));
  // (16, 5) is on the vertical grid line x = 16: white with the grid off, grey with it on.
  EXPECT_EQ(Page->FieldPic->Canvas().Pixels(16, 5), clWhite);
  Page->FGridBtn->SetDown(true);
  Page->FGridBtnClick();
  EXPECT_EQ(Page->FieldPic->Canvas().Pixels(16, 5), TColor(0xC0C0C0));
}
