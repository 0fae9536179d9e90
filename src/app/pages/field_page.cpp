/*
 * Runs the electric-field sheet and its 3-D companion over one TFieldPlot. On the 2-D sheet the
 * mouse adds grid-snapped charges, or in select mode drags or deletes them; a drag works on a
 * saved copy of the picture with the dragged charge erased, and repaints only the patch around it.
 * Any change to the charges clears a plot that is already drawn. Field-line and equipotential
 * tracing, zoom rebuilds and presets run through Run with a Yield callback, and multi-pass
 * sequences check StopRequested between passes. On the 3-D sheet, drags become tilt, turn and pan
 * values held on the page and the plot, and the surface is redrawn from them.
 */
#include "app/pages/field_page.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "app/page_kit.h"
#include "platform/application.h"
#include "platform/paint_box.h"
#include "platform/printer.h"
#include "platform/qt_bridge.h"
#include "sim/shared_constants.h"
#include "widgets/speed_button.h"

namespace {

// Pixel size of the 3-D picture; the 2-D picture takes its size from the plot's bounds instead.
constexpr int SurfaceSize = 400;
// Width of the status read-out while the field sheet shows.
constexpr int FieldReadoutWidth = 100;

// Each hint holds a short text and a long text separated by "|".
const char *const AddHint =
    "add charges|If this button is down you can add charges by clicking with the mouse";
const char *const SelectHint =
    "select charges|If this button is down you can move or delete charges with the mouse";
const char *const ClearHint = "clear screen|Clear the current plot";
const char *const AddPicHint =
    "Left click to place a positive charge; right click for a negative charge";
const char *const SelectPicHint = "Left click to move charge; right click to delete charge";

std::string UpperName(std::string S) {
  // Converts through unsigned char because std::toupper is defined only for values an unsigned
  // char can hold, or EOF.
  for (char &C : S) C = char(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

} // namespace

TFieldPage::TFieldPage(TPageHost &H) : TTopicPage(H) {
  // The 16 is the same value the 100% zoom entry sets and compares against GridSize.
  FieldPlot = std::make_unique<TFieldPlot>(16);
  FieldPlot->ShowGrid = true;
  BuildFieldSheet();
  BuildThreeDSheet();
  // Runs after both sheets are built, because it touches buttons on the field sheet.
  SetIdleControls(true);
}

TFieldPage::~TFieldPage() {
  // The controls call back into this page: they go first.
  DestroyContent();
}

TCanvas &TFieldPage::FieldCanvas() const { return FieldPic->Canvas(); }
bool TFieldPage::OnFieldSheet() const { return Host.ActiveSheet() == TSheet::Field; }
bool TFieldPage::OnThreeDSheet() const { return Host.ActiveSheet() == TSheet::ThreeD; }

// ---- Building ----

void TFieldPage::BuildFieldSheet() {
  QWidget *Sheet = Content(TSheet::Field);
  QVBoxLayout *Col = MakeColumn(Sheet);
  FieldToolbar = MakeToolbar(Sheet, "FieldToolbar");

  FChargeBtn = MakeSpeedButton(FieldToolbar, "FChargeBtn", "Q=1", "set size of charge", "charge");
  ChargePUM = MakePopupMenu(Sheet, "ChargePUM");
  for (int K = 1; K <= 5; ++K) AddMenuItem(ChargePUM, std::to_string(K), K, [this, K] { SetCurrentCharge(K); });
  FChargeBtn->SetDropDownMenu(ChargePUM);
  FChargeBtn->OnPopup = [this] { ChargePUMPopup(); };

  AddBtn = MakeSpeedButton(FieldToolbar, "AddBtn", "add", AddHint, "add");
  SelectBtn = MakeSpeedButton(FieldToolbar, "SelectBtn", "select", SelectHint, "select");
  AddBtn->SetGroupIndex(1);
  SelectBtn->SetGroupIndex(1);
  AddBtn->SetDown(true);
  AddBtn->OnClick = [this] { AddBtnClick(); };
  // Both buttons of group 1 share one handler, which reads SelectBtn's state rather than which
  // button was clicked.
  SelectBtn->OnClick = [this] { AddBtnClick(); };

  FPlotBtn = MakeSpeedButton(FieldToolbar, "FPlotBtn", "plot E", "plot field lines", "plote");
  FPlotBtn->OnClick = [this] { FPlotBtnClick(); };
  VplotBtn = MakeSpeedButton(FieldToolbar, "VplotBtn", "plot V", "plot equipotentials", "plotv");
  VplotBtn->OnClick = [this] { VplotBtnClick(); };
  FClearBtn = MakeSpeedButton(FieldToolbar, "FClearBtn", "clear", ClearHint, "clear");
  FClearBtn->OnClick = [this] { FClearBtnClick(); };
  FAbortBtn = MakeSpeedButton(FieldToolbar, "FAbortBtn", "abort", "stop the current plot", "abort");
  FAbortBtn->OnClick = [this] { FAbortBtnClick(); };
  FGridBtn = MakeSpeedButton(FieldToolbar, "FGridBtn", "grid", "show/hide grid", "grid");
  FGridBtn->SetGroupIndex(2);
  FGridBtn->SetAllowAllUp(true);
  // The button starts in step with the ShowGrid value the constructor set.
  FGridBtn->SetDown(bool(Plot().ShowGrid));
  FGridBtn->OnClick = [this] { FGridBtnClick(); };
  F3DBtn = MakeSpeedButton(FieldToolbar, "F3DBtn", "3D", "show 3D view", "threed");
  F3DBtn->OnClick = [this] { F3DBtnClick(); };

  FZoomBtn = MakeSpeedButton(FieldToolbar, "FZoomBtn", "zoom", "zoom", "zoom");
  FZoomPUM = MakePopupMenu(Sheet, "FZoomPUM");
  // Each tag is a grid size in pixels, with 16 at 100%: 75% gives 12 and 150% gives 24.
  // DoFieldZoom compares the tag with GridSize, and the popup ticks the entry whose tag matches.
  const std::pair<const char *, int> Zooms[] = {{"75%", 12}, {"100%", 16}, {"125%", 20}, {"150%", 24}};
  for (auto [Caption, Tag] : Zooms) AddMenuItem(FZoomPUM, Caption, Tag, [this, T = Tag] { DoFieldZoom(T); });
  FZoomBtn->SetDropDownMenu(FZoomPUM);
  FZoomBtn->OnPopup = [this] { FZoomPUMPopup(); };
  Col->addWidget(FieldToolbar);

  FieldSB = MakeScrollBox(Sheet, "FieldSB");
  const TRect B = Plot().GetBounds();
  // Sized to the plot's bounds at the first grid size; DoFieldZoom sizes it again after a zoom.
  FieldPic = MakePicture(FieldSB, "FieldPic", B.Width(), B.Height(), crCross, AddPicHint);
  Col->addWidget(FieldSB, 1);

  FieldPic->OnPaint = [this] { FieldPicPaint(); };
  FieldPic->OnMouseDown = [this](TMouseButton Btn, TShiftState, int X, int Y) {
    FieldPicMouseDown(Btn, X, Y);
  };
  FieldPic->OnMouseMove = [this](TShiftState, int X, int Y) { FieldPicMouseMove(X, Y); };
  FieldPic->OnMouseUp = [this](TMouseButton Btn, TShiftState, int X, int Y) {
    FieldPicMouseUp(Btn, X, Y);
  };
}

void TFieldPage::BuildThreeDSheet() {
  QWidget *Sheet = Content(TSheet::ThreeD);
  QVBoxLayout *Col = MakeColumn(Sheet);
  ThreeDToolbar = MakeToolbar(Sheet, "ThreeDToolbar");
  Close3DBtn = MakeSpeedButton(ThreeDToolbar, "Close3DBtn", "2D", "return to 2D view", "twod");
  Close3DBtn->OnClick = [this] { Close3DBtnClick(); };
  Zoom3DBtn = MakeSpeedButton(ThreeDToolbar, "Zoom3DBtn", "zoom", "zoom", "zoom");
  ThreeDZoomPUM = MakePopupMenu(Sheet, "ThreeDZoomPUM");
  const std::pair<const char *, int> Zooms[] = {
      {"100%", 8}, {"125%", 10}, {"150%", 12}, {"175%", 14}, {"200%", 16}};
  for (auto [Caption, Tag] : Zooms) AddMenuItem(ThreeDZoomPUM, Caption, Tag, [this, T = Tag] { Do3DZoom(T); });
  Zoom3DBtn->SetDropDownMenu(ThreeDZoomPUM);
  Zoom3DBtn->OnPopup = [this] { ThreeDZoomPUMPopup(); };
  Reset3DBtn = MakeSpeedButton(ThreeDToolbar, "Reset3DBtn", "reset", "", "reset");
  Reset3DBtn->OnClick = [this] { Reset3DBtnClick(); };

  TFlowLayout *Row = ToolbarLayout(ThreeDToolbar);
  Row->AddSpacing(12);
  auto Label = [&](const char *Name, const char *Text, int MinWidth) {
    QLabel *L = MakeLabel(ThreeDToolbar, Name, Text);
    L->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Each label is at least MinWidth wide, or wider if its text needs it, and as tall as the
    // toolbar's buttons.
    L->setMinimumSize(std::max(MinWidth, L->sizeHint().width()), PageButtonHeight);
    Row->addWidget(L);
    return L;
  };
  RotationLabel = Label("RotationLabel", "rotation", 0);
  Row->AddSpacing(4);
  // The angle labels get a 30-pixel minimum, so the row does not shift as the numbers change
  // width.
  YrotLabel = Label("YrotLabel", "", 30);
  Row->AddSpacing(8);
  ElevationLabel = Label("ElevationLabel", "elevation", 0);
  Row->AddSpacing(4);
  XrotLabel = Label("XrotLabel", "", 30);
  // The labels show the view's angles from the start.
  Update3DLabels(Field3DTilt, Field3DTurn);
  Col->addWidget(ThreeDToolbar);

  ThreeDSB = MakeScrollBox(Sheet, "ThreeDSB");
  threeDpic = MakePicture(ThreeDSB, "threeDpic", SurfaceSize, SurfaceSize, crHandPoint,
                          "Use left mouse button to rotate; use right mouse button to pan");
  Col->addWidget(ThreeDSB, 1);
  threeDpic->OnPaint = [this] { threeDpicPaint(); };
  threeDpic->OnMouseDown = [this](TMouseButton Btn, TShiftState, int X, int Y) {
    threeDpicMouseDown(Btn, X, Y);
  };
  threeDpic->OnMouseMove = [this](TShiftState, int X, int Y) { threeDpicMouseMove(X, Y); };
  threeDpic->OnMouseUp = [this](TMouseButton, TShiftState, int, int) { threeDpicMouseUp(); };
}

// ---- Idle state and the one-loop rule ----

void TFieldPage::SetIdleControls(bool Idle) {
  // Plotting and clearing need charges to act on.
  const bool Charges = Plot().HasCharges();
  // Plot and clear need both idle and at least one charge; 3-D and zoom need only idle; abort is
  // enabled just when not idle.
  for (TKitSpeedButton *B : {FPlotBtn, VplotBtn, FClearBtn}) B->SetEnabled(Idle && Charges);
  for (TKitSpeedButton *B : {F3DBtn, FZoomBtn}) B->SetEnabled(Idle);
  FAbortBtn->SetEnabled(!Idle);
}

// The host's idle state counts only while this page has no run of its own.
void TFieldPage::UpdateIdleState(bool Idle) { SetIdleControls(Idle && !Running()); }

TTopicPage::TRunControls TFieldPage::PlotControls() const {
  // Every Run on this sheet is given these same two lists.
  return {{FPlotBtn, VplotBtn, FClearBtn, F3DBtn, FZoomBtn}, {FAbortBtn}};
}

void TFieldPage::FormShown() {
  CentreScrollBox(FieldSB);
  FieldPic->Invalidate();
}

void TFieldPage::Shown() {
  if (OnThreeDSheet()) {
    threeDpic->Invalidate();
    return;
  }
  FieldPic->Invalidate();
  KeepScrollBoxCentre(FieldSB, Centred);
}

void TFieldPage::Hidden() { Stop(TStopCause::TopicMenu); }

void TFieldPage::Stop(TStopCause) {
  // A running sequence ends with its current pass; a drag is dropped.
  if (Running()) RequestStop();
  if (Dragging) {
    Dragging = false;
    DragBackground.reset();
  }
  // Also leaves any rotate or pan mode of the 3-D picture.
  MouseMode = 0;
}

// ---- The field picture ----

void TFieldPage::FieldPicPaint() {
  // Paints are skipped while a TRebuilding is alive, so a paint during a zoom or preset rebuild
  // does not draw the plot halfway through its change.
  if (!Zooming) Plot().Draw(FieldCanvas());
}

void TFieldPage::AddBtnClick() {
  if (SelectBtn->Down()) {
    FieldPic->SetCursor(crArrow);
    SetHint(FieldPic, SelectPicHint);
  } else {
    FieldPic->SetCursor(crCross);
    SetHint(FieldPic, AddPicHint);
  }
}

void TFieldPage::SetCurrentCharge(int Tag) {
  CurrentCharge = Tag;
  FChargeBtn->SetCaption("Q=" + std::to_string(Tag));
}

void TFieldPage::ChargePUMPopup() { TickTag(ChargePUM, CurrentCharge); }

void TFieldPage::FieldPicMouseDown(TMouseButton Button, int X, int Y) {
  // Charges change only while no loop runs.
  if (!AbortFlag || Host.BusyFlag() || Application->LoopRunning() || Running()) return;
  TFieldPlot &P = Plot();
  if (AddBtn->Down()) {
    // The occupancy test looks at the grid point the charge would snap to.
    int SX = X, SY = Y;
    // Only copies are snapped; DrawCharge and AddCharge are given the raw click position.
    P.Snap(SX, SY);
    if (P.ChargeAt(SX, SY) != -1) {
      QApplication::beep();
      return;
    }
    // Read before AddCharge, so it tells whether a plot from the old charges is on screen.
    const bool Drawn = P.LinesDrawn || P.ContoursDrawn;
    // A left click places the current size and any other button its negative: size 3 with a right
    // click gives -3.
    const int Value = Button == mbLeft ? CurrentCharge : -CurrentCharge;
    // Drawn straight onto the canvas first, so the new charge shows at once even when no plot is
    // cleared.
    P.DrawCharge(FieldCanvas(), X, Y, Value);
    P.AddCharge(X, Y, Value);
    if (Drawn) {
      // The old plot no longer fits the charges.
      P.Clear(1);
      P.Draw(FieldCanvas());
    }
    return;
  }
  // In select mode the raw, unsnapped position picks the charge.
  const int I = P.ChargeAt(X, Y);
  if (I < 0) return;
  if (Button == mbLeft) {
    DragIndex = I;
    Dragging = true;
    // A copy of the picture as it is now, with the dragged charge erased; every move draws the
    // charge over a patch of this copy.
    DragBackground = std::make_unique<TBitmap>(BitmapFromImage(FieldPic->Image()));
    EraseCharge(DragBackground->Canvas(), I);
    const TRect R = P.GetChargeRect(I);
    // The grab offset keeps the charge at the same place under the pointer; a press 5 pixels right
    // of the charge's left edge gives GrabX 5.
    GrabX = X - R.Left;
    GrabY = Y - R.Top;
    LastX = X;
    LastY = Y;
  } else {
    // A right click deletes the charge and clears the plot, whether or not one was drawn.
    P.DeleteCharge(I);
    P.Clear(1);
    P.Draw(FieldCanvas());
  }
}

void TFieldPage::ClampToScrollBox(int &X, int &Y) const {
  // Keeps a dragged charge inside what the scroll box shows (the pointer itself cannot
  // be confined on every display).
  QWidget *View = FieldSB->viewport();
  // The viewport's origin mapped into picture coordinates is the current scroll position.
  const QPoint TopLeft = FieldPic->mapFrom(View, QPoint(0, 0));
  QRect Visible(TopLeft, View->size());
  Visible = Visible.intersected(FieldPic->rect());
  // With nothing visible the position is left as it is.
  if (Visible.isEmpty()) return;
  // QRect's right() and bottom() are the last pixel inside, so the clamp never goes one past the
  // visible area.
  X = std::clamp(X, Visible.left(), Visible.right());
  Y = std::clamp(Y, Visible.top(), Visible.bottom());
}

void TFieldPage::FieldPicMouseMove(int X, int Y) {
  // The max guards the division; the status shows 1-based grid cells, so X 40 with a grid of 16
  // reads x:3.
  const int G = std::max(1, Plot().GridSize);
  Host.SetStatusText(0, "x:" + std::to_string(X / G + 1) + " y:" + std::to_string(Y / G + 1));
  // Dragging and hover cursors apply only in select mode and under the same AbortFlag gate as
  // mouse-down.
  if (!AbortFlag || !SelectBtn->Down()) return;
  if (!Dragging) {
    FieldPic->SetCursor(Plot().ChargeAt(X, Y) != -1 ? crHandPoint : crArrow);
    return;
  }
  if (!DragBackground) return;
  ClampToScrollBox(X, Y);
  DrawDraggedCharge(X - GrabX, Y - GrabY, DragIndex);
  LastX = X;
  LastY = Y;
}

void TFieldPage::FieldPicMouseUp(TMouseButton Button, int X, int Y) {
  // Any button release ends a drag; only a left release in select mode goes on to move the charge.
  if (!Dragging) return;
  Dragging = false;
  DragBackground.reset();
  if (!SelectBtn->Down() || Button != mbLeft) return;
  TFieldPlot &P = Plot();
  if (DragIndex < 0 || DragIndex >= int(P.Charges.size())) return;
  ClampToScrollBox(X, Y);
  // CanPlaceCharge takes the index by reference, so it gets a copy and DragIndex stays as it was
  // for the lines below.
  int Index = DragIndex;
  if (P.CanPlaceCharge(X, Y, Index)) {
    const bool Drawn = P.LinesDrawn || P.ContoursDrawn;
    // The value is read before DeleteCharge removes it.
    const int Value = P.GetChargeValue(DragIndex);
    P.DeleteCharge(DragIndex);
    P.AddCharge(X, Y, Value);
    if (Drawn) P.Clear(1);
  }
  // A refused drop shows the charge back in its old place.
  P.Draw(FieldCanvas());
}

void TFieldPage::EraseCharge(TCanvas &Canvas, int Index) {
  const TRect R = Plot().GetChargeRect(Index);
  // An empty rectangle means there is nothing to erase.
  if (IsRectEmpty(R)) return;
  Canvas.Pen().Color = clWhite;
  Canvas.Pen().Style = psSolid;
  Canvas.Brush().Color = clWhite;
  Canvas.Brush().Style = bsSolid;
  // The white block reaches one pixel past the charge's rectangle on every side.
  Canvas.Rectangle(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  // The grid lines through the charge come back, unless the grid is hidden.
  if (!Plot().ShowGrid) return;
  Canvas.Pen().Color = 0x00C0C0C0;
  // The cross through the rectangle's centre puts back the grid lines the white block covered.
  const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
  Canvas.MoveTo(CX, R.Top);
  Canvas.LineTo(CX, R.Bottom);
  Canvas.MoveTo(R.Left, CY);
  Canvas.LineTo(R.Right, CY);
}

void TFieldPage::DrawDraggedCharge(int X, int Y, int Index) {
  if (!DragBackground) return;
  const int S = Plot().GridSize;
  // One rectangle covers both the last and the new position, so a single blit erases the old image
  // and draws the new one. With S 16, last (100,100) and new (110,95), R runs from (84,79) to
  // (142,132).
  const TRect R(std::min(X, LastX) - S, std::min(Y, LastY) - S, std::max(X, LastX) + 2 * S,
                std::max(Y, LastY) + 2 * S);
  TBitmap Tmp(R.Width(), R.Height());
  Tmp.Canvas().CopyRect(TRect(0, 0, R.Width(), R.Height()), DragBackground->Canvas(), R);
  // Half a grid is added to the patch-relative top-left to give the point DrawChargeAt draws at.
  const int H = S / 2;
  Plot().DrawChargeAt(Tmp.Canvas(), X - R.Left + H, Y - R.Top + H, Plot().GetChargeValue(Index));
  // Only the live canvas changes during a drag; the model moves the charge at mouse-up.
  FieldCanvas().Draw(R.Left, R.Top, Tmp);
}

void TFieldPage::FPlotBtnClick() {
  Run(PlotControls(), [this](const TYield &Yield) { Plot().PlotFieldLines(FieldCanvas(), Yield); });
}

void TFieldPage::VplotBtnClick() {
  Run(PlotControls(), [this](const TYield &Yield) { Plot().PlotEquipotentials(FieldCanvas(), Yield); });
}

void TFieldPage::FClearBtnClick() {
  WhenIdle([this] {
    AbortFlag = true;
    // Clear(0) is also what presets use before placing their own charges.
    Plot().Clear(0);
    Plot().Draw(FieldCanvas());
  });
}

void TFieldPage::FAbortBtnClick() { RequestStop(); }

void TFieldPage::FGridBtnClick() {
  Plot().ShowGrid = FGridBtn->Down();
  Plot().Draw(FieldCanvas());
}

TFieldPage::TRebuilding::TRebuilding(TFieldPage &APage) : Page(APage) {
  // Zooming and the hourglass last for this object's scope; the destructor restores both on every
  // way out of the run lambda, early returns included.
  Page.Zooming = true;
  Screen->SetCursor(crHourGlass);
}

TFieldPage::TRebuilding::~TRebuilding() {
  Page.Zooming = false;
  Screen->SetCursor(crDefault);
}

void TFieldPage::DoFieldZoom(int Tag) {
  WhenIdle([this, Tag] {
    TFieldPlot &P = Plot();
    // Choosing the current zoom again starts no run.
    if (Tag == P.GridSize) return; // the current zoom again: nothing changes
    Run(PlotControls(), [this, Tag](const TYield &Yield) {
      TFieldPlot &P = Plot();
      TRebuilding Rebuilding(*this);
      // Bit 1 marks field lines and bit 2 contours; it is recorded before SetGridSize so the same
      // plots can be traced again. Both drawn gives 3.
      const int Mode = (P.LinesDrawn ? 1 : 0) + (P.ContoursDrawn ? 2 : 0);
      P.SetGridSize(Tag);
      // The scroll position is reset before the picture is resized and centred again.
      FieldSB->horizontalScrollBar()->setValue(0);
      FieldSB->verticalScrollBar()->setValue(0);
      const TRect B = P.GetBounds();
      FieldPic->SetBounds(0, 0, B.Width(), B.Height());
      CentreScrollBox(FieldSB);
      // When PumpOnce returns false the lambda returns at once, and the TRebuilding destructor
      // still restores the flag and cursor.
      if (!PumpOnce()) return;
      // With nothing traced before, or a stop already asked for, the plot is simply redrawn at the
      // new size.
      if (Mode == 0 || StopRequested()) {
        P.Draw(FieldCanvas());
      } else {
        P.DrawBackground(FieldCanvas());
        if (Mode & 1) P.PlotFieldLines(FieldCanvas(), Yield);
        // A stop during the field lines ends the sequence.
        if ((Mode & 2) && !StopRequested()) P.PlotEquipotentials(FieldCanvas(), Yield);
      }
    });
  });
}

void TFieldPage::FZoomPUMPopup() { TickTag(FZoomPUM, Plot().GridSize); }

void TFieldPage::DoContourResolution(int Tag) {
  WhenIdle([this, Tag] {
    TFieldPlot &P = Plot();
    // The same level again changes nothing.
    if (Tag == P.ContourLevels) return;
    const bool Contours = P.ContoursDrawn;
    P.SetContourLevels(Tag);
    // The new level is kept even with no contours on screen; only drawn contours are traced again.
    if (!Contours) return;
    Run(PlotControls(), [this](const TYield &Yield) {
      // The cursor is set here by hand, not through TRebuilding, so Zooming stays false and paints
      // go on during the re-trace.
      Screen->SetCursor(crHourGlass);
      Plot().Clear(3);
      Plot().Draw(FieldCanvas());
      Plot().PlotEquipotentials(FieldCanvas(), Yield);
      Screen->SetCursor(crDefault);
    });
  });
}

void TFieldPage::ContourResolution1Click() {
  for (TMenuItem I : {TMenuItem::ContourLow, TMenuItem::ContourMedium, TMenuItem::ContourHigh})
    if (QAction *A = Item(I)) A->setChecked(ActionTag(A) == Plot().ContourLevels);
}

// ---- Presets ----

bool TFieldPage::HasPreset(const std::string &Name) const {
  // Names are matched without regard to case, so "dipole" and "Dipole" both match.
  const std::string N = UpperName(Name);
  return N == "DIPOLE" || N == "NP1" || N == "NP2" || N == "PPLATE";
}

bool TFieldPage::ApplyPreset(const std::string &Name) {
  const std::string N = UpperName(Name);
  std::function<void()> Preset;
  if (N == "DIPOLE") Preset = [this] { PresetDipole(); };
  else if (N == "NP1") Preset = [this] { PresetNP1(); };
  else if (N == "NP2") Preset = [this] { PresetNP2(); };
  else if (N == "PPLATE") Preset = [this] { PresetParallelPlates(); };
  else return false;
  // Returns true as soon as the preset is handed to WhenIdle, not after it has run.
  WhenIdle(Preset);
  return true;
}

void TFieldPage::PresetDipole() {
  const int G = Plot().GridSize;
  // Positions are in grid units, so presets scale with zoom: at a grid of 16 the charges sit at
  // (272,320) and (368,320).
  RunPreset({{17 * G, 20 * G, 1}, {23 * G, 20 * G, -1}});
}

void TFieldPage::PresetNP1() {
  const int G = Plot().GridSize;
  RunPreset({{17 * G, 20 * G, 1}, {23 * G, 20 * G, 1}});
}

void TFieldPage::PresetNP2() {
  const int G = Plot().GridSize;
  RunPreset({{17 * G, 17 * G, 1}, {23 * G, 17 * G, 1}, {17 * G, 23 * G, 1}, {23 * G, 23 * G, 1}});
}

void TFieldPage::PresetParallelPlates() {
  const int G = Plot().GridSize;
  std::vector<TCharge> C;
  // Eleven rows, K from -5 to 5, each with a positive and a negative charge four grid units apart:
  // 22 charges in all.
  for (int K = -5; K <= 5; ++K) {
    C.push_back({18 * G, (20 + K) * G, 1});
    C.push_back({22 * G, (20 + K) * G, -1});
  }
  RunPreset(C);
}

void TFieldPage::RunPreset(const std::vector<TCharge> &Charges) {
  // The field sheet becomes active with its read-out; the topic, caption and page width
  // stay as they are.
  if (!OnFieldSheet()) {
    // A drag in progress is ended as a right-button release, which drops it without moving the
    // charge.
    if (Dragging) FieldPicMouseUp(mbRight, LastX, LastY);
    Host.ShowSheet(TSheet::Field, FieldReadoutWidth);
  }
  // The charges are captured by value, so the run does not depend on the caller's vector.
  Run(PlotControls(), [this, Charges](const TYield &Yield) {
    TFieldPlot &P = Plot();
    TRebuilding Rebuilding(*this);
    P.Clear(0);
    P.Draw(FieldCanvas());
    SetCurrentCharge(1);
    for (const TCharge &C : Charges) {
      int X = C.X, Y = C.Y;
      P.AddCharge(X, Y, C.Value);
    }
    CentreScrollBox(FieldSB);
    if (!PumpOnce()) return;
    if (!StopRequested()) P.PlotFieldLines(FieldCanvas(), Yield);
    // A stop or a topic change during the field lines ends the sequence here.
    if (!StopRequested() && OnFieldSheet()) P.PlotEquipotentials(FieldCanvas(), Yield);
    Zooming = false;
    // After a stop the plot is drawn again from the model.
    if (StopRequested()) P.Draw(FieldCanvas());
  });
}

// ---- The 3-D view ----

void TFieldPage::F3DBtnClick() {
  // The 3-D view cannot be opened during a run.
  if (Running()) return;
  // The 3-D sheet gets no read-out width; returning to 2-D gives FieldReadoutWidth back.
  Host.ShowSheet(TSheet::ThreeD, 0);
  Redraw3D();
}

void TFieldPage::Close3DBtnClick() {
  MouseMode = 0;
  Host.ShowSheet(TSheet::Field, FieldReadoutWidth);
  FieldPic->Invalidate();
}

void TFieldPage::Redraw3D() {
  Plot().Draw3D(threeDpic->Canvas(), Field3DTilt, Field3DTurn);
}

void TFieldPage::threeDpicPaint() { Redraw3D(); }

void TFieldPage::Update3DLabels(int Tilt, int Turn) {
  // The elevation label shows the tilt negated: a tilt of -30 reads 30, which is also what the
  // reset button writes.
  XrotLabel->setText(QString::number(-Tilt));
  YrotLabel->setText(QString::number(Turn));
}

void TFieldPage::threeDpicMouseDown(TMouseButton Button, int X, int Y) {
  if (Button == mbLeft) {
    MouseMode = 1;
    // The grab point stores the pointer minus the travel that matches the current angle, so a drag
    // goes on from the present view. A turn of 45 gives MulDiv(200,45,90) = 100, so GrabX is X -
    // 100.
    GrabX = X - MulDiv(200, Field3DTurn, 90);
    // The tilt's sign is reversed because moving upward lowers Y and the move handler uses GrabY -
    // Y.
    GrabY = Y + MulDiv(200, Field3DTilt, 90);
  } else {
    MouseMode = 2;
    // Panning keeps the pointer's offset from the surface offset at the press.
    GrabX = X - Plot().SurfaceOffsetX;
    GrabY = Y - Plot().SurfaceOffsetY;
  }
}

void TFieldPage::threeDpicMouseMove(int X, int Y) {
  if (MouseMode == 2) {
    Plot().SurfaceOffsetX = X - GrabX;
    Plot().SurfaceOffsetY = Y - GrabY;
    Redraw3D();
  } else if (MouseMode == 1) {
    // 200 pixels of mouse travel turn the view by 90 degrees.
    Field3DTurn = std::clamp(MulDiv(90, X - GrabX, 200), -90, 90);
    Field3DTilt = std::clamp(MulDiv(90, GrabY - Y, 200), -90, 90);
    // The labels read the angles the view has, also past the end of its turn.
    Update3DLabels(Field3DTilt, Field3DTurn);
    // repaint draws the labels at once rather than waiting for a later paint.
    XrotLabel->repaint();
    YrotLabel->repaint();
    Redraw3D();
  }
}

void TFieldPage::threeDpicMouseUp() { MouseMode = 0; }

void TFieldPage::Do3DZoom(int Tag) {
  Plot().SurfaceSpacing = Tag;
  Redraw3D();
}

void TFieldPage::ThreeDZoomPUMPopup() { TickTag(ThreeDZoomPUM, Plot().SurfaceSpacing); }

void TFieldPage::Reset3DBtnClick() {
  // Both angles go back to -30 and the pan to zero; the labels are written directly with the texts
  // Update3DLabels would give.
  Field3DTilt = -30;
  Field3DTurn = -30;
  Plot().SurfaceOffsetX = 0;
  Plot().SurfaceOffsetY = 0;
  Redraw3D();
  XrotLabel->setText("30");
  YrotLabel->setText("-30");
}

// ---- Field menu ----

bool TFieldPage::UsesMenu(TSharedMenu Menu, TSheet S) const {
  return Menu == TSharedMenu::Field && (S == TSheet::Field || S == TSheet::ThreeD);
}

void TFieldPage::MenuPopup(TSharedMenu Menu) {
  // The Field popup refreshes the item states; the contour popup ticks the current level.
  if (Menu == TSharedMenu::Field) Field1Click();
  else if (Menu == TSharedMenu::ContourResolution) ContourResolution1Click();
}

void TFieldPage::MenuClick(TMenuItem I) {
  const bool Field = OnFieldSheet();
  switch (I) {
  case TMenuItem::ContourLow:
  case TMenuItem::ContourMedium:
  case TMenuItem::ContourHigh:
    // The level is taken from the tag of the menu item that was clicked.
    if (Field) DoContourResolution(ActionTag(Item(I)));
    break;
  case TMenuItem::ShowArrows:
    if (Field) ShowArrowsClick();
    break;
  case TMenuItem::DeleteFieldLines:
    if (Field) DeleteFieldLinesClick();
    break;
  case TMenuItem::DeleteContours:
    if (Field) DeleteContoursClick();
    break;
  default: break;
  }
}

void TFieldPage::Field1Click() {
  const bool Field = OnFieldSheet(), ThreeD = OnThreeDSheet();
  if (!Field && !ThreeD) return;
  // The same idle test as the gate on mouse-down.
  const bool Idle = bool(AbortFlag) && !Host.BusyFlag() && !Running() && !Application->LoopRunning();
  const TFieldPlot &P = Plot();
  Item(TMenuItem::ContourResolution)->setEnabled(Field && Idle);
  Item(TMenuItem::DeleteFieldLines)->setEnabled(Field && Idle && P.LinesDrawn);
  Item(TMenuItem::DeleteContours)->setEnabled(Field && Idle && P.ContoursDrawn);
  if (Field) Item(TMenuItem::ShowArrows)->setChecked(bool(P.ShowArrows));
  // Arrows are enabled only once field lines are drawn; this does not depend on Idle.
  Item(TMenuItem::ShowArrows)->setEnabled(Field && P.LinesDrawn);
  // Reversing the current never applies to this page.
  Item(TMenuItem::ReverseCurrent)->setEnabled(false);
}

void TFieldPage::DeleteFieldLinesClick() {
  WhenIdle([this] {
    Plot().Clear(2);
    Plot().Draw(FieldCanvas());
  });
}

void TFieldPage::DeleteContoursClick() {
  WhenIdle([this] {
    Plot().Clear(3);
    Plot().Draw(FieldCanvas());
  });
}

void TFieldPage::ShowArrowsClick() {
  Plot().ShowArrows = !Plot().ShowArrows;
  Item(TMenuItem::ShowArrows)->setChecked(bool(Plot().ShowArrows));
  Plot().Draw(FieldCanvas());
}

void TFieldPage::CopyPicture() {
  // Copying runs at once, not through WhenIdle as printing does.
  if (OnFieldSheet()) Plot().CopyToClipboard();
  else if (OnThreeDSheet()) Plot().Copy3DToClipboard(Field3DTilt, Field3DTurn);
}

void TFieldPage::PrintPicture() {
  const bool Field = OnFieldSheet(), ThreeD = OnThreeDSheet();
  if (!Field && !ThreeD) return;
  // Printing replays the model: it waits for a running plot to stop.
  WhenIdle([this, Field] {
    // Field is captured at the click, so the copy printed is of the sheet that was active then.
    PrintPictureWithDialog(Host, [this, Field](int Copies) {
      if (Field) Plot().Print(Copies);
      else Plot().Print3D(Field3DTilt, Field3DTurn, Copies);
    });
  });
}
