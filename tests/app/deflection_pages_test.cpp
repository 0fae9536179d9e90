// The coil and the three electron-deflection pages on a test host: start labels, what each
// control draws, the mouse read-out, dragging and turning, the plot's run and stop, and
// the Field menu's items.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <filesystem>

#include "app/page_kit.h"
#include "app/pages/coil_page.h"
#include "app/pages/electric_deflection_page.h"
#include "app/pages/helix_page.h"
#include "app/pages/magnetic_deflection_page.h"
#include "box_centre.h"
#include "page_test_host.h"
#include "pixel_count.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "platform/paint_box.h"
#include "platform/qt_bridge.h"
#include "pump_every_step.h"
#include "sim/helix.h"
#include "sim/magnetic_deflection.h"
#include "sim/shared_constants.h"
#include "widgets/speed_button.h"

namespace {

// Converts the label's text to std::string so EXPECT_EQ can compare it with string literals and
// print readable text when a check fails.
std::string Text(const QLabel *L) { return L->text().toStdString(); }

// What a picture shows now.
TBitmap Shot(TPaintBox *Pic) { return BitmapFromImage(Pic->Image()); }

// Compares two bitmaps pixel by pixel. It returns false on the first size difference or the first
// differing pixel, and true only when every pixel matches. Both bitmaps are taken by value.
bool Same(TBitmap A, TBitmap B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Canvas().Pixels(X, Y) != B.Canvas().Pixels(X, Y)) return false;
  return true;
}

// Every test shares one host. AbortFlag and GunRect are globals that the pages read and change, so
// they are reset both before and after each test. This keeps a stopped plot or a dragged gun in
// one test from changing the next.
class PagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The tests expect true whenever no plot is running, as the checks after each plot show.
    AbortFlag = true;
    // The magnetic-deflection drag test moves the gun, so its rectangle goes back to the start
    // value.
    GunRect = GunRectAtStart;
  }
  void TearDown() override {
    AbortFlag = true;
    GunRect = GunRectAtStart;
  }
  // The host records the status-bar texts, the shared menu items and the busy flag that the tests
  // read back.
  TTestPageHost Host;
};

// ---- Coil ----

TEST_F(PagesTest, CoilStartsPlottedWithItsControls) {
  TCoilPage P(Host);
  Host.ShowSheet(TSheet::Mag, 100);
  EXPECT_EQ(P.MPlotBtn->Caption(), "plot");
  EXPECT_EQ(P.MPlotBtn->Hint(), "plot field");
  EXPECT_EQ(P.MAbortBtn->Caption(), "stop");
  EXPECT_EQ(P.MAbortBtn->Hint(), "stop plotting");
  EXPECT_FALSE(P.MAbortBtn->isEnabled());
  EXPECT_TRUE(P.MGridBtn->Down());
  EXPECT_EQ(Text(P.MTurnsLabel), "turns 1");
  EXPECT_EQ(Text(P.MRadLabel), "coil radius 50");
  EXPECT_EQ(Text(P.MsepLabel), "coil spacing");
  EXPECT_EQ(P.MsepHsb->minimum(), 8);
  EXPECT_EQ(P.MsepHsb->value(), 8);
  EXPECT_EQ(P.MTurnsHsb->maximum(), 20);
  EXPECT_EQ(P.MRadiusHsb->minimum(), 20);
  // The start-up plot ran: two lines from heights 20 and 39.
  EXPECT_TRUE(P.Solenoid->LinesPlotted);
  ASSERT_EQ(P.Solenoid->Lines.size(), 2u);
  EXPECT_EQ(P.MagFieldPic->Width(), 600);
  // Row 300 is the coil's axis. With lines plotted it is black at x 10. After a setting change the
  // same pixel shows the silver grid, as the settings test checks.
  EXPECT_EQ(P.MagFieldPic->Canvas().Pixels(10, 300), clBlack); // the axis
}

// The page is attached to the host's stack and shown, so a real layout happens. The lambda is the
// resize step handed to the helper: it changes the stack by DW and DH and pumps events so the
// layout settles before the centre is read again.
TEST_F(PagesTest, CoilAxisStaysAtTheBoxsCentreWhenTheWindowShrinks) {
  TCoilPage P(Host);
  Host.Page = &P;
  Host.PageSheets = {TSheet::Mag};
  Host.Stack.show();
  Host.ShowSheet(TSheet::Mag, 100);
  // Pumps events so that showing and laying out the sheet take effect before the box's centre is
  // measured.
  QCoreApplication::processEvents();
  EXPECT_NEAR(PointAtBoxCentre(P.MagSB).y(), 300, 1); // the coil's axis
  ExpectResizesKeepTheCentre(P.MagSB, [this](int DW, int DH) {
    Host.Stack.resize(Host.Stack.width() + DW, Host.Stack.height() + DH);
    QCoreApplication::processEvents();
  });
  // Hides the stack again so the next test starts with nothing shown.
  Host.Stack.hide();
}

TEST_F(PagesTest, CoilMouseReadsPositionAndFieldStrength) {
  TCoilPage P(Host);
  // Picture pixel (300,300) reads as x 0, y 0. Pixel (350,280) reads as x 50, y 20, so the
  // read-out's y grows upward. The field strength falls from 3.95 at the centre to 1.40 at 50
  // pixels along the axis.
  P.MagFieldPicMouseMove(300, 300);
  EXPECT_EQ(Host.Status[0], "x 0:y 0");
  EXPECT_EQ(Host.Status[1], "Field strength= 3.95");
  P.MagFieldPicMouseMove(350, 280);
  EXPECT_EQ(Host.Status[0], "x 50:y 20");
  P.MagFieldPicMouseMove(350, 300);
  EXPECT_EQ(Host.Status[1], "Field strength= 1.40");
}

TEST_F(PagesTest, CoilSettingsDropTheLinesAndPlotDrawsThemAgain) {
  TCoilPage P(Host);
  // Records the radius so the test can show that changing the number of turns leaves it alone.
  const int Radius = P.Solenoid->Radius;
  P.MTurnsHsb->setValue(2);
  EXPECT_EQ(Text(P.MTurnsLabel), "turns 2");
  EXPECT_EQ(P.Solenoid->Radius, Radius);
  EXPECT_FALSE(P.Solenoid->LinesPlotted);
  EXPECT_TRUE(P.Solenoid->Lines.empty());
  // The value -4 fits two turns 8 apart placed evenly about the centre, at -4 and +4.
  EXPECT_EQ(P.Solenoid->TurnOffset(0), -4); // spacing 8 from the scroll bar
  EXPECT_EQ(P.MagFieldPic->Canvas().Pixels(10, 300), clSilver); // no axis drawn, the grid
  P.MRadiusHsb->setValue(80);
  EXPECT_EQ(Text(P.MRadLabel), "coil radius 80");
  EXPECT_NEAR(P.Solenoid->Ring[0].X, 80, 1e-9);
  // Nothing hooks the pumps here, so the click returns only after the whole plot has run.
  // Afterwards every control is enabled again and AbortFlag is back to true.
  P.MPlotBtnClick();
  EXPECT_TRUE(P.Solenoid->LinesPlotted);
  EXPECT_FALSE(P.Solenoid->Lines.empty());
  EXPECT_TRUE(P.MPlotBtn->isEnabled());
  EXPECT_FALSE(P.MAbortBtn->isEnabled());
  EXPECT_TRUE(P.MTurnsHsb->isEnabled());
  EXPECT_TRUE(AbortFlag);
}

TEST_F(PagesTest, CoilStopDuringThePlotKeepsFinishedLinesAndRestoresControls) {
  TPumpEveryStep EveryStep; // the stop comes after 100 pumps
  TCoilPage P(Host);
  Host.ShowSheet(TSheet::Mag, 100);
  P.MTurnsHsb->setValue(6);
  P.MRadiusHsb->setValue(100);
  P.MagFieldPic->Invalidate(); // a paint while the plot runs keeps what it has drawn
  bool SawRunning = false;
  int Ticks = 0;
  // Ticks counts only pumps that happen while the plot runs. On the first tick the hook checks
  // that the controls and menu items are disabled. On the 100th tick it clicks stop, so Ticks ends
  // at exactly 100.
  AtEachPump(P.MagFieldPic, [&] {
    if (!P.Running()) return false;
    if (++Ticks == 1) {
      SawRunning = true;
      EXPECT_FALSE(P.MPlotBtn->isEnabled());
      EXPECT_TRUE(P.MAbortBtn->isEnabled());
      EXPECT_FALSE(P.MTurnsHsb->isEnabled());
      EXPECT_FALSE(P.MGridBtn->isEnabled());
      // Opening the Field menu while the plot runs must show reverse-current and copy disabled.
      P.MenuPopup(TSharedMenu::Field);
      EXPECT_FALSE(Host.MenuItem(TMenuItem::ReverseCurrent)->isEnabled());
      EXPECT_FALSE(Host.MenuItem(TMenuItem::FieldCopy)->isEnabled());
      // A second "plot" while the first runs does not nest another loop.
      P.MPlotBtnClick();
    }
    if (Ticks < 100) return false;
    P.MAbortBtnClick();
    return true;
  });
  // This click starts the plot. The hooked pumps inside it do the checking and the stop, and the
  // click returns once the plot has stopped.
  P.MPlotBtnClick();
  EXPECT_TRUE(SawRunning);
  EXPECT_EQ(Ticks, 100);
  EXPECT_TRUE(P.Solenoid->LinesPlotted); // the lines finished before "stop"
  EXPECT_FALSE(P.Solenoid->Lines.empty());
  EXPECT_TRUE(P.MPlotBtn->isEnabled());
  EXPECT_FALSE(P.MAbortBtn->isEnabled());
  EXPECT_TRUE(P.MTurnsHsb->isEnabled());
  EXPECT_TRUE(P.MGridBtn->isEnabled());
  EXPECT_TRUE(Host.MenuItem(TMenuItem::FieldCopy)->isEnabled());
  // Painting shows the kept lines without tracing.
  const TBitmap Before = Shot(P.MagFieldPic);
  P.MagFieldPicPaint();
  EXPECT_TRUE(Same(Before, Shot(P.MagFieldPic)));
  // The topic changes during a plot: the loop ends at its next step, the page goes on.
  AtEachPump(P.MagFieldPic, [&] {
    if (!P.Running() || P.Solenoid->Lines.empty()) return false;
    P.Stop(TStopCause::TopicMenu);
    return true;
  });
  P.MPlotBtnClick();
  EXPECT_FALSE(P.Running());
  EXPECT_TRUE(AbortFlag);
  EXPECT_EQ(P.Solenoid->Lines.size(), 1u);
}

TEST_F(PagesTest, CoilFieldMenuArrowsReverseCopyAndPrint) {
  TCoilPage P(Host);
  Host.ShowSheet(TSheet::Mag, 100);
  P.MenuPopup(TSharedMenu::Field);
  // The coil has no contours or deletable lines, so those items are disabled. UsesMenu confirms
  // that the page uses the Field menu, not the Graph menu, on the Mag sheet.
  EXPECT_FALSE(Host.MenuItem(TMenuItem::ContourResolution)->isEnabled());
  EXPECT_FALSE(Host.MenuItem(TMenuItem::DeleteFieldLines)->isEnabled());
  EXPECT_FALSE(Host.MenuItem(TMenuItem::DeleteContours)->isEnabled());
  EXPECT_TRUE(Host.MenuItem(TMenuItem::ReverseCurrent)->isEnabled());
  EXPECT_TRUE(Host.MenuItem(TMenuItem::ShowArrows)->isChecked());
  EXPECT_TRUE(P.UsesMenu(TSharedMenu::Field, TSheet::Mag));
  EXPECT_FALSE(P.UsesMenu(TSharedMenu::Graph, TSheet::Mag));

  // The colour at this point follows CurrentDir: blue at the start, red after the current is
  // reversed.
  EXPECT_EQ(P.MagFieldPic->Canvas().Pixels(300, 250), clBlue);
  const size_t Lines = P.Solenoid->Lines.size();
  P.MenuClick(TMenuItem::ReverseCurrent);
  EXPECT_EQ(P.Solenoid->CurrentDir, 1);
  EXPECT_EQ(P.MagFieldPic->Canvas().Pixels(300, 250), clRed);
  EXPECT_EQ(P.Solenoid->Lines.size(), Lines); // kept, not traced again
  TBitmap B = Shot(P.MagFieldPic);
  // Yellow pixels are present while arrows are shown and disappear once ShowArrows is cleared.
  EXPECT_GT(CountColor(B, clYellow), 0);
  P.MenuClick(TMenuItem::ShowArrows);
  EXPECT_FALSE(P.Solenoid->ShowArrows);
  EXPECT_FALSE(Host.MenuItem(TMenuItem::ShowArrows)->isChecked());
  B = Shot(P.MagFieldPic);
  EXPECT_EQ(CountColor(B, clYellow), 0);
  // The handler reads the button's Down state, so the state is set before the handler is called.
  // With the grid off, a point that was grid-silver becomes white.
  P.MGridBtn->SetDown(false);
  P.MGridBtnClick();
  EXPECT_EQ(P.MagFieldPic->Canvas().Pixels(20, 7), clWhite);

  P.CopyPicture();
  EXPECT_TRUE(Clipboard().HasPicture());
  // The PDF goes under the build directory. It is removed first so that FileExists proves this
  // print wrote it.
  const std::string Pdf = std::string(VORNELLE_BINARY_DIR) + "/coil_page_print.pdf";
  std::filesystem::remove(Pdf);
  Printer().SetOutputFile(Pdf);
  int Asked = 0;
  // The hook stands in for the print dialog: it counts the asks, sets one copy and returns true to
  // accept. Afterwards it is cleared and the output file reset so later prints use the normal
  // path.
  SetPrintDialogHook([&](TPrintDialog &D) {
    ++Asked;
    D.Copies = 1;
    return true;
  });
  P.PrintPicture();
  SetPrintDialogHook({});
  Printer().SetOutputFile("");
  EXPECT_EQ(Asked, 1);
  EXPECT_TRUE(FileExists(Pdf));
  // Printing must not leave the host marked busy.
  EXPECT_FALSE(Host.Busy);
}

// ---- Electric deflection ----

TEST_F(PagesTest, ElectricDeflectionLabelsAndCloseUp) {
  TElectricDeflectionPage P(Host);
  EXPECT_EQ(Text(P.edfGunLabel), "accelerating pd 2.00 kV");
  EXPECT_EQ(Text(P.edfFieldLabel), "deflecting pd 0.00 kV");
  EXPECT_EQ(Text(P.edfPlateLabel), "plate separation 2.00 cm");
  EXPECT_EQ(HintOf(P.edfGunHsb), "set accelerating pd|Set the accelerating voltage for the electron gun");
  EXPECT_EQ(HintOf(P.edfPlateHsb), "set plate separation|Set the separation of the deflecting plates");
  EXPECT_EQ(HintOf(P.EDefPic), "|Click on the scale to show a magnified view.");
  EXPECT_EQ(P.edfFieldHsb->minimum(), -100);
  EXPECT_EQ(P.EDefPic->Canvas().Pixels(200, 150), clBlue);
  // The labels scale the bar values. The deflecting pd is value/100 kV, so -55 shows -0.55. The
  // plate separation is value/10 cm, so 30 shows 3.00 and the start label 2.00 means 20.
  P.edfFieldHsb->setValue(-55);
  EXPECT_EQ(Text(P.edfFieldLabel), "deflecting pd -0.55 kV");
  P.edfPlateHsb->setValue(30);
  EXPECT_EQ(Text(P.edfPlateLabel), "plate separation 3.00 cm");
  EXPECT_EQ(P.EDefPic->Canvas().Pixels(100, 117), clSilver); // the upper plate moved out

  // Pressing near the screen's top shows the close-up for y 55; releasing removes it.
  const TBitmap Plain = Shot(P.EDefPic);
  // The press at x 330 falls on the scale beside the screen. Row 4 keeps its plain colour, so the
  // close-up covers only rows 5 to 100. On release the picture must match the plain shot exactly.
  P.EDefPicMouseDown(330, 35);
  EXPECT_EQ(P.EDefPic->Canvas().Pixels(290, 10), 0x00E0FFFFu); // close-up at y 5..100
  EXPECT_EQ(P.EDefPic->Canvas().Pixels(290, 4), Plain.Canvas().Pixels(290, 4));
  P.EDefPicMouseUp();
  EXPECT_TRUE(Same(Plain, Shot(P.EDefPic)));
  // x 200 is off the scale, so the press must leave the picture unchanged.
  P.EDefPicMouseDown(200, 35); // off the screen: nothing
  EXPECT_TRUE(Same(Plain, Shot(P.EDefPic)));
}

TEST_F(PagesTest, ThePlateSeparationIsTheGapDrawnOnTheScreensScale) {
  // The scale beside the screen has a numbered tick every 20 pixels, one centimetre; the
  // plates' inner faces lie the scroll bar's value above and below the axis at y 150.
  TElectricDeflectionPage P(Host);
  // Checks the bar's minimum, a middle value and its maximum.
  for (auto [Half, Label] : {std::pair{10, "1.00"}, {55, "5.50"}, {100, "10.00"}}) {
    P.edfPlateHsb->setValue(Half);
    EXPECT_EQ(Text(P.edfPlateLabel), std::string("plate separation ") + Label + " cm");
    // The upper plate's face is its last row, the lower plate's its first.
    TCanvas &C = P.EDefPic->Canvas();
    // Worked example with Half 55: the upper face is row 94 with silver at 93, and the lower face
    // is row 205 with silver at 206. Between the faces lie rows 95 to 204, which is 110 rows. At
    // 20 pixels per centimetre that is 5.50 cm.
    EXPECT_EQ(C.Pixels(100, 150 - Half - 1), clBlack) << Half;
    EXPECT_EQ(C.Pixels(100, 150 - Half - 2), clSilver) << Half;
    EXPECT_EQ(C.Pixels(100, 150 + Half), clBlack) << Half;
    EXPECT_EQ(C.Pixels(100, 150 + Half + 1), clSilver) << Half;
    EXPECT_DOUBLE_EQ(std::stod(Label) * 20, 2.0 * Half) << Half; // the gap, in scale units
  }
  EXPECT_EQ(P.edfPlateHsb->minimum(), 10);
  EXPECT_EQ(P.edfPlateHsb->maximum(), 100);
  // The scale's numbered ticks: 6 at y 30, 0 at y 150, one every 20 pixels.
  TCanvas &C = P.EDefPic->Canvas();
  // Thirteen numbered ticks lie at x 329, from y 30 (6) through y 150 (0) to y 270.
  for (int Y = 30; Y <= 270; Y += 20) EXPECT_EQ(C.Pixels(329, Y), clBlack) << Y;
  EXPECT_NE(C.Pixels(329, 40), clBlack); // a short tick between
}

// ---- Magnetic deflection ----

TEST_F(PagesTest, MagneticDeflectionLabelsDirectionAndGunDrag) {
  TMagneticDeflectionPage P(Host);
  EXPECT_EQ(Text(P.bdfGunLabel), "gun p.d. 1.00 kV");
  EXPECT_EQ(Text(P.bdfFieldLabel), "field 5.00 mT");
  EXPECT_EQ(Text(P.bdfAngleLabel), "angle 0");
  EXPECT_EQ(Text(P.DirectionLabel), "Magnetic field out of screen");
  EXPECT_FALSE(P.FieldDirBtn->Down());
  EXPECT_FALSE(P.bdf3DBtn->Down());
  EXPECT_FALSE(P.bdfResetBtn->isEnabled());
  EXPECT_EQ(HintOf(P.MagDefPic), "Click and drag the electron gun to change its position");
  // Out of the screen: the beam bends up and turns back at y 32.
  EXPECT_EQ(P.MagDefPic->Canvas().Pixels(30, 32), clBlack);
  P.FieldDirBtn->SetDown(true);
  P.FieldDirBtnClick();
  EXPECT_EQ(Text(P.DirectionLabel), "Magnetic field into screen");
  EXPECT_EQ(P.MagDefPic->Canvas().Pixels(30, 288), clBlack);
  P.GunAngleHsb->setValue(-12);
  EXPECT_EQ(Text(P.bdfAngleLabel), "angle -12");

  // Drag the gun far down: its top stops at 301.
  P.MagDefPicMouseDown(10, 155);
  P.MagDefPicMouseMove(10, 700);
  EXPECT_EQ(GunRect, Rect(4, 301, 30, 321));
  P.MagDefPicMouseMove(10, -400);
  EXPECT_EQ(GunRect.Top, 0);
  P.MagDefPicMouseMove(10, 205);
  EXPECT_EQ(GunRect, Rect(4, 200, 30, 220));
  P.MagDefPicMouseUp();
  // After the release, moves no longer drag. The gun is drawn in yellow at its new place.
  P.MagDefPicMouseMove(10, 300);
  EXPECT_EQ(GunRect.Top, 200);
  EXPECT_EQ(P.MagDefPic->Canvas().Pixels(17, 210), clYellow);
  // A press outside the gun's rectangle starts no drag, so a later move leaves the top at 200.
  P.MagDefPicMouseDown(200, 200); // off the gun: no drag
  P.MagDefPicMouseMove(10, 100);
  EXPECT_EQ(GunRect.Top, 200);
}

TEST_F(PagesTest, MagneticDeflection3DTurnsToNinetyAndResets) {
  TMagneticDeflectionPage P(Host);
  P.bdf3DBtn->SetDown(true);
  P.bdf3DBtnClick();
  // isVisibleTo checks that the label is hidden even though no window is shown.
  EXPECT_FALSE(P.DirectionLabel->isVisibleTo(P.DirectionLabel->parentWidget()));
  EXPECT_EQ(HintOf(P.MagDefPic), "Drag to rotate the picture");
  // Refreshes the Reset button. At the starting view it stays disabled.
  P.UpdateIdleState(true);
  EXPECT_FALSE(P.bdfResetBtn->isEnabled());
  const TBitmap Start = Shot(P.MagDefPic);
  P.MagDefPicMouseDown(100, 100);
  // Turn starts at -15 in the reset view, and 175 pixels across add 90, giving 75. The larger
  // diagonal drag then clamps both Turn and Tilt at 90.
  P.MagDefPicMouseMove(100 + 175, 100); // 175 pixels across: 90 degrees more
  EXPECT_EQ(P.BDefView.Turn, 75);
  P.MagDefPicMouseMove(100 + 600, 100 - 600);
  EXPECT_EQ(P.BDefView.Turn, 90);
  EXPECT_EQ(P.BDefView.Tilt, 90);
  P.MagDefPicMouseUp();
  P.UpdateIdleState(true);
  EXPECT_TRUE(P.bdfResetBtn->isEnabled());
  EXPECT_FALSE(Same(Start, Shot(P.MagDefPic)));
  P.bdfResetBtnClick();
  // Reset restores the view to {-30, -15} and the picture to its exact start.
  EXPECT_EQ(P.BDefView, (TViewAngles{-30, -15}));
  EXPECT_TRUE(Same(Start, Shot(P.MagDefPic)));
  // Leaving 3D disables Reset and brings back the gun-drag hint.
  P.bdf3DBtn->SetDown(false);
  P.bdf3DBtnClick();
  P.UpdateIdleState(true);
  EXPECT_FALSE(P.bdfResetBtn->isEnabled());
  EXPECT_EQ(HintOf(P.MagDefPic), "Click and drag the electron gun to change its position");
}

// ---- Helix ----

TEST_F(PagesTest, HelixLabelsTurnsWithin75AndResets) {
  THelixPage P(Host);
  EXPECT_EQ(Text(P.sprGunLabel), "gun p.d. 0.25 kV");
  EXPECT_EQ(Text(P.sprFieldLabel), "field 5.00 mT");
  EXPECT_EQ(Text(P.sprAngleLabel), "angle 80");
  EXPECT_TRUE(P.sprFieldBtn->Down());
  EXPECT_EQ(HintOf(P.SpiralPic), "Drag to rotate picture");
  P.UpdateIdleState(true);
  EXPECT_FALSE(P.sprResetBtn->isEnabled());
  const TBitmap Start = Shot(P.SpiralPic);
  P.SpiralPicMouseDown(50, 50);
  P.SpiralPicMouseMove(50 + 400, 50 - 400);
  // Both angles clamp at ±75, whichever way the drag goes. Moves after the release leave the view
  // as it is.
  EXPECT_EQ(P.HelixView, (TViewAngles{75, 75}));
  P.SpiralPicMouseMove(50 - 800, 50 + 800);
  EXPECT_EQ(P.HelixView, (TViewAngles{-75, -75}));
  P.SpiralPicMouseUp();
  P.SpiralPicMouseMove(0, 0);
  EXPECT_EQ(P.HelixView, (TViewAngles{-75, -75}));
  P.UpdateIdleState(true);
  EXPECT_TRUE(P.sprResetBtn->isEnabled());
  P.sprResetBtnClick();
  // Reset restores the start picture. Turning the field off must then change it.
  EXPECT_TRUE(Same(Start, Shot(P.SpiralPic)));
  P.sprFieldBtn->SetDown(false);
  P.sprFieldBtnClick();
  EXPECT_FALSE(Same(Start, Shot(P.SpiralPic)));
  // The gun and field labels show value/100 (100 gives 1.00 kV, 1000 gives 10.00 mT). The angle
  // label shows the bar's value as it is.
  P.sprGunHsb->setValue(100);
  P.sprFieldHsb->setValue(1000);
  P.SpiralHsb->setValue(-80);
  EXPECT_EQ(Text(P.sprGunLabel), "gun p.d. 1.00 kV");
  EXPECT_EQ(Text(P.sprFieldLabel), "field 10.00 mT");
  EXPECT_EQ(Text(P.sprAngleLabel), "angle -80");
}

} // namespace

namespace {
TEST_F(PagesTest, PicturesKeepTheirSizeInTheLaidOutSheets) {
  TElectricDeflectionPage E(Host);
  TMagneticDeflectionPage M(Host);
  THelixPage H(Host);
  Host.Stack.show();
  // Each sheet is shown in turn, and events are pumped, so that every picture has gone through a
  // real layout before its size is read.
  for (TSheet S : {TSheet::EDef, TSheet::MagDef, TSheet::Helix}) {
    Host.ShowSheet(S, 0);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(E.EDefPic->width(), 350);
  EXPECT_EQ(E.EDefPic->height(), 300);
  EXPECT_EQ(M.MagDefPic->width(), 350);
  EXPECT_EQ(M.MagDefPic->height(), 320);
  EXPECT_EQ(H.SpiralPic->width(), 350);
  EXPECT_EQ(H.SpiralPic->height(), 320);
  Host.Stack.hide();
}
} // namespace
