/*
 * Builds the page for two or three bodies under mutual gravity: a toolbar, a hand-drawn paint-box
 * grid of text cells for each body's mass, position and velocity, a 2-or-3 radio group and a
 * zoomable picture inside a scroll box. Keys typed into the grid change only the cell texts;
 * Enter, Start, Apply and the radio group turn the texts into Bodies through GridBodies, which
 * TellOfBadCell guards. A run draws with RunBodies, pausing for the frame pacer and then calling
 * Yield each frame. The mouse handlers share MouseMode, LastX, LastY and ScaleAtGrab, and they
 * change BodyScale and the origin that View reads, so a zoom or pan also reaches a run that is
 * going.
 */
#include "app/pages/bin_orbit_page.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/page_kit.h"
#include "app/pages/orbit_page.h"
#include "platform/application.h"
#include "platform/frame_pacer.h"
#include "platform/numbers.h"
#include "platform/paint_box.h"
#include "platform/qt_bridge.h"
#include "sim/shared_constants.h"
#include "widgets/speed_button.h"

namespace {
const char *const PicHint =
    "Drag with left mouse button to zoom; drag with right mouse button to pan";
constexpr TColor clLightYellow = 0xE0FFFF;
constexpr char16_t KeyBackspace = 8, KeyEnter = 13;
constexpr uint16_t VkLeft = 37, VkUp = 38, VkRight = 39, VkDown = 40;

// The bodies as the grid shows them: by the colours of their discs.
std::string BodyColourName(int I) { return I == 0 ? "yellow" : I == 1 ? "red" : "blue"; }

// A cell's value. A text with no digit is a cell not filled in yet and reads as 0; any other
// text that is no number (two numbers run together, a second point) is refused rather than
// read as 0, which would silently lose what the pupil typed.
bool CellValue(const std::string &Text, double &Value) {
  // A text that parses as a number is taken as it is.
  if (TryStrToFloat(Text, Value)) return true;
  Value = 0;
  // For example, "-" or "" has no digit, so it gives 0 and true; "1.2.3" has digits but fails to
  // parse, so it gives false.
  return std::none_of(Text.begin(), Text.end(), [](char C) { return C >= '0' && C <= '9'; });
}
} // namespace

// For example, with Old "12", Key '5' gives "125", or "5" when Fresh. Backspace on a fresh cell
// gives "". A rejected key returns Accepted false and an empty Text, which callers must not store.
TGridEdit EditGridText(const std::string &Old, bool Fresh, char16_t Key) {
  TGridEdit E;
  if (Key == KeyBackspace) {
    E.Accepted = true;
    E.Text = Fresh ? std::string() : Old;
    if (!E.Text.empty()) E.Text.pop_back();
  } else if ((Key >= '0' && Key <= '9') || Key == '-' || Key == '.') {
    E.Accepted = true;
    E.Text = (Fresh ? std::string() : Old) + char(Key);
  }
  return E;
}

TBinOrbitPage::TBinOrbitPage(TPageHost &H) : TTopicPage(H) {
  QWidget *Tab = Content(TSheet::BinOrbit);
  QVBoxLayout *Col0 = MakeColumn(Tab);
  QWidget *Toolbar = MakeToolbar(Tab, "BinOrbitToolbar");
  binStartBtn = MakeSpeedButton(Toolbar, "binStartBtn", "start", "start motion", "run");
  binStartBtn->OnClick = [this] { binStartBtnClick(); };
  binStopBtn = MakeSpeedButton(Toolbar, "binStopBtn", "stop", "stop motion", "stop");
  binStopBtn->OnClick = [this] { binStopBtnClick(); };
  binOriginBtn = MakeSpeedButton(Toolbar, "binOriginBtn", "centre", "centre display", "centre");
  binOriginBtn->OnClick = [this] { binOriginBtnClick(); };
  binApplyBtn = MakeSpeedButton(Toolbar, "binApplyBtn", "reset", "reset display", "reset");
  binApplyBtn->OnClick = [this] { binApplyBtnClick(); };
  Col0->addWidget(Toolbar);

  auto *Row0 = new QHBoxLayout();
  Row0->setContentsMargins(4, 2, 4, 2);
  Row0->setSpacing(8);
  grid = new TPaintBox(Tab);
  grid->setObjectName("grid");
  grid->Color = clWindow;
  // One pixel is allowed per column for the grid lines, matching CellRect: 30 + 50*5 + 6 = 286
  // wide, and (18+1)*4 = 76 high.
  grid->setFixedSize(Col0Width + ColWidth * (GridCols - 1) + GridCols,
                     (RowHeight + 1) * GridRows);
  // Without keyboard focus the paint box would get neither the key-press nor the arrow-key
  // handlers.
  grid->setFocusPolicy(Qt::StrongFocus);
  SetHint(grid, "Input data for stars/planets");
  grid->OnPaint = [this] { DrawGrid(); };
  grid->OnMouseDown = [this](TMouseButton, TShiftState, int X, int Y) {
    // Header row 0 and the disc column 0 are never searched, so a click there selects nothing.
    // Cell rectangles do not overlap, so at most one cell matches.
    for (int C = 1; C < GridCols; ++C)
      for (int R = 1; R < GridRows; ++R)
        if (PtInRect(CellRect(C, R), TPoint(X, Y)) && SelectCell(C, R)) DrawGrid();
  };
  grid->OnKeyPress = [this](char16_t &Key) { gridKeyPress(Key); };
  grid->OnKeyDown = [this](uint16_t &Key, TShiftState) {
    const int DC = Key == VkLeft ? -1 : Key == VkRight ? 1 : 0;
    const int DR = Key == VkUp ? -1 : Key == VkDown ? 1 : 0;
    // SelectCell refuses a move off the grid or into a body row not in use, and then nothing is
    // redrawn.
    if ((DC || DR) && SelectCell(Col + DC, Row + DR)) DrawGrid();
  };
  Row0->addWidget(grid);

  PlanetRG = new QGroupBox(" bodies ", Tab);
  PlanetRG->setObjectName("PlanetRG");
  SetHint(PlanetRG, "set number of bodies");
  auto *RGLayout = new QVBoxLayout(PlanetRG);
  RGLayout->setContentsMargins(6, 2, 6, 2);
  PlanetRGGroup = new QButtonGroup(PlanetRG);
  // Button id 0 means two bodies and id 1 means three; BodyCount reads only item 1.
  for (int I = 0; I < 2; ++I) {
    PlanetRGItems[I] = new QRadioButton(I == 0 ? "2" : "3", PlanetRG);
    PlanetRGGroup->addButton(PlanetRGItems[I], I);
    RGLayout->addWidget(PlanetRGItems[I]);
  }
  PlanetRGItems[0]->setChecked(true);
  QObject::connect(PlanetRGGroup, &QButtonGroup::idClicked, PlanetRG,
                   [this](int) { PlanetRGClick(); });
  Row0->addWidget(PlanetRG);
  Row0->addStretch(1);
  Col0->addLayout(Row0);

  QWidget *Box = MakeScrollBox(Tab, "BinOrbSB");
  BinOrbPic = MakePicture(Box, "BinOrbPic", OrbitPicSize, OrbitPicSize, crHandPoint, PicHint);
  BinOrbPic->OnPaint = [this] { BinOrbPicPaint(); };
  BinOrbPic->OnMouseDown = [this](TMouseButton Btn, TShiftState, int X, int Y) {
    BinOrbPicMouseDown(Btn, X, Y);
  };
  BinOrbPic->OnMouseMove = [this](TShiftState, int X, int Y) { BinOrbPicMouseMove(X, Y); };
  BinOrbPic->OnMouseUp = [this](TMouseButton, TShiftState, int X, int Y) {
    BinOrbPicMouseUp(X, Y);
  };
  Col0->addWidget(Box, 1);
  // Fills the cells from the initial Bodies, so grid and bodies agree before anything is typed.
  InitGrid();
}

TBinOrbitPage::~TBinOrbitPage() { DestroyContent(); }

void TBinOrbitPage::Shown() {
  grid->Invalidate();
  if (!Running()) BinOrbPic->Invalidate();
}

// Clearing MouseMode means a drag begun before the stop does not go on zooming or panning on later
// moves.
void TBinOrbitPage::Stop(TStopCause) {
  if (Running()) RequestStop();
  MouseMode = 0;
}

int TBinOrbitPage::BodyCount() const {
  return PlanetRGItems[1]->isChecked() ? 3 : 2;
}

void TBinOrbitPage::InitGrid() {
  const char *const Heads[] = {"mass", "x", "y", "Vx", "Vy"};
  // Row 0 holds the column heads, which TellOfBadCell also uses in its message.
  for (int C = 1; C < GridCols; ++C) Cells[C][0] = Heads[C - 1];
  // Every body's row is filled, also the third one while only two bodies are in use. This needs
  // MaxBodies to be no more than GridRows - 1.
  for (int I = 0; I < MaxBodies; ++I) {
    const TBody &B = Bodies[I];
    const double Values[] = {B.mass, B.x, B.y, B.vx, B.vy};
    for (int C = 1; C < GridCols; ++C) Cells[C][I + 1] = FloatToStrFixed(Values[C - 1], 4);
  }
}

std::vector<TBody> TBinOrbitPage::GridBodies() const {
  // Starting from a copy of Bodies lets a cell that is no number keep its body's current value.
  std::vector<TBody> B = Bodies;
  for (int I = 0; I < MaxBodies; ++I) {
    // Entry 0 is null because column 0 holds the colour disc, not a value; the loop starts at 1.
    double *Fields[GridCols] = {nullptr, &B[I].mass, &B[I].x, &B[I].y, &B[I].vx, &B[I].vy};
    for (int C = 1; C < GridCols; ++C) {
      double V;
      if (CellValue(Cells[C][I + 1], V)) *Fields[C] = V;
    }
  }
  return B;
}

void TBinOrbitPage::ReadGrid() { Bodies = GridBodies(); }

bool TBinOrbitPage::TellOfBadCell() const {
  // Rows are scanned top to bottom and left to right, so only the first bad cell is reported. Rows
  // beyond BodyCount are ignored.
  for (int R = 1; R <= BodyCount(); ++R)
    for (int C = 1; C < GridCols; ++C) {
      double V;
      if (CellValue(Cells[C][R], V)) continue;
      // Named as the grid heads it: the body by its disc's colour, the column by its head.
      MessageDlg("The " + BodyColourName(R - 1) + " body's " + Cells[C][0] +
                     " does not hold a number.\rCorrect that cell first.",
                 mtInformation, mbOK);
      return true;
    }
  return false;
}

void TBinOrbitPage::DrawBodiesSetup() {
  ::DrawBodiesSetup(BinOrbPic->Canvas(), View(), std::span(Bodies.data(), BodyCount()),
                    OrbitScale());
}

TRect TBinOrbitPage::CellRect(int ACol, int ARow) const {
  // For example, cell (2, 1) gives Left 30+1+51 = 82 and Top 19, so the rectangle is (82, 19, 132,
  // 37). The one-pixel gaps stay silver from DrawGrid.
  const int Left = ACol == 0 ? 0 : Col0Width + 1 + (ACol - 1) * (ColWidth + 1);
  const int Top = ARow * (RowHeight + 1);
  return TRect(Left, Top, Left + (ACol == 0 ? Col0Width : ColWidth), Top + RowHeight);
}

void TBinOrbitPage::gridSelectCell(int, int ARow, bool &CanSelect) {
  CanSelect = ARow <= BodyCount();
  // A newly selected cell starts fresh, so the first key typed replaces its text instead of adding
  // to it.
  FreshCell = true;
}

bool TBinOrbitPage::SelectCell(int ACol, int ARow) {
  // The bounds are checked first, because gridSelectCell only checks the row against BodyCount.
  if (ACol < 1 || ACol >= GridCols || ARow < 1 || ARow >= GridRows) return false;
  bool CanSelect = true;
  gridSelectCell(ACol, ARow, CanSelect);
  if (!CanSelect) return false;
  Col = ACol;
  Row = ARow;
  return true;
}

void TBinOrbitPage::gridKeyPress(char16_t &Key) {
  if (Key == KeyEnter) {
    FreshCell = false;
    // A cell that is no number keeps the selection where it is, for mending.
    if (TellOfBadCell()) return;
    ReadGrid();
    DrawBodiesSetup();
    // From the last (Vy) column Enter wraps to the next body's first column, but it stays put on
    // the last body row. For example, (5, 1) goes to (1, 2).
    if (Col == GridCols - 1) {
      if (Row < BodyCount()) SelectCell(1, Row + 1);
    } else {
      SelectCell(Col + 1, Row);
    }
    DrawGrid();
    return;
  }
  const TGridEdit E = EditGridText(Cells[Col][Row], FreshCell, Key);
  if (!E.Accepted) {
    // Setting Key to 0 swallows the key.
    Key = 0;
    return;
  }
  FreshCell = false;
  Cells[Col][Row] = E.Text;
  DrawGrid();
}

void TBinOrbitPage::gridDrawCell(int ACol, int ARow, const TRect &Rect, bool Selected) {
  TCanvas &C = grid->Canvas();
  C.Font().Color = Running() ? clGray : clBlack;
  C.Pen().Color = clBlack;
  C.Brush().Style = bsSolid;
  // Rows of bodies not in use are painted blank, hiding their text.
  if (ARow > BodyCount()) {
    C.Brush().Color = clWhite;
    C.FillRect(Rect);
    return;
  }
  const std::string &Text = Cells[ACol][ARow];
  // Measuring "0" for an empty cell keeps the text line from having zero height.
  const int TextY = Rect.Top + (Rect.Height() - C.TextHeight(Text.empty() ? "0" : Text)) / 2;
  if (ARow == 0) {
    C.Brush().Color = clLightYellow;
    C.FillRect(Rect);
    C.Brush().Style = bsClear;
    C.TextRect(Rect, Rect.Left + (Rect.Width() - C.TextWidth(Text)) / 2, TextY, Text);
  } else if (ACol == 0) {
    C.Brush().Color = clLightYellow;
    C.FillRect(Rect);
    // The 14-pixel disc is centred: in a 30x18 cell it starts 8 pixels in from the left and 2
    // pixels down from the top.
    const int X = Rect.Left + (Rect.Width() - 14) / 2, Y = Rect.Top + (Rect.Height() - 14) / 2;
    C.Brush().Color = BodyColour(ARow - 1);
    C.Ellipse(X, Y, X + 14, Y + 14);
  } else {
    C.Brush().Color = clWhite;
    C.FillRect(Rect);
    C.Brush().Style = bsClear;
    C.TextRect(Rect, Rect.Left + 2, TextY, Text); // a long text stays in its cell
  }
  // The brush is set back to solid so the focus rectangle and the next cell do not draw with a
  // clear brush.
  C.Brush().Style = bsSolid;
  if (Selected) C.DrawFocusRect(Rect);
}

void TBinOrbitPage::DrawGrid() {
  TCanvas &C = grid->Canvas();
  C.Brush().Color = clSilver; // the grid lines
  C.Brush().Style = bsSolid;
  // The whole box is filled silver first; the gaps that CellRect leaves between cells become the
  // grid lines.
  C.FillRect(TRect(0, 0, grid->Width(), grid->Height()));
  for (int R = 0; R < GridRows; ++R)
    for (int K = 0; K < GridCols; ++K) gridDrawCell(K, R, CellRect(K, R), K == Col && R == Row);
}

void TBinOrbitPage::PlanetRGClick() {
  if (Running()) RequestStop();
  binApplyBtn->SetEnabled(true);
  // Pulls the selection up when it sits in the third body's row that has just been hidden.
  if (Row > BodyCount()) SelectCell(Col, BodyCount());
  DrawGrid();
  // There is no TellOfBadCell here, so a bad cell keeps its body's value through GridBodies.
  ReadGrid();
  DrawBodiesSetup();
}

void TBinOrbitPage::binStartBtnClick() {
  if (TellOfBadCell()) return;
  // Two bodies too close for the step to follow (at one place, the pull has no value at
  // all) could not make a run that means anything: the pupil is told which two, and what
  // to change.
  const std::vector<TBody> Entered = GridBodies();
  for (int I = 0; I < BodyCount(); ++I)
    for (int J = I + 1; J < BodyCount(); ++J)
      if (TooCloseToStart(Entered[I], Entered[J])) {
        const TBody &A = Entered[I], &B = Entered[J];
        const std::string Both = "The " + BodyColourName(I) + " and the " + BodyColourName(J);
        // Equal positions get their own message, since moving the bodies apart is then the only
        // cure.
        MessageDlg(A.x == B.x && A.y == B.y
                       ? Both + " body are at the same place.\rMove one of them before you start."
                       : Both + " body are too close together for their masses.\rMove them "
                                "apart or make the masses smaller before you start.",
                   mtInformation, mbOK);
        return;
      }
  Run({{binStartBtn, binApplyBtn, grid}, {binStopBtn}}, [this](const TYield &Yield) {
    DrawGrid();
    ReadGrid();
    TFramePacer Pacer;
    // View is passed as a function and read again during the run, so a zoom or pan made mid-run is
    // used.
    RunBodies(BinOrbPic->Canvas(), [this] { return View(); },
              std::span(Bodies.data(), BodyCount()), [&] {
                Pacer.WaitForNextFrame();
                return Yield();
              });
  });
  // When no run is going once Run returns, the grid is redrawn so its text goes from grey back to
  // black.
  if (!Running()) DrawGrid();
}

void TBinOrbitPage::binStopBtnClick() {
  if (Running()) RequestStop();
  grid->setEnabled(true);
  binApplyBtn->SetEnabled(true);
  DrawGrid();
}

void TBinOrbitPage::binApplyBtnClick() {
  if (TellOfBadCell()) return;
  ReadGrid();
  DrawBodiesSetup();
}

void TBinOrbitPage::binOriginBtnClick() {
  // These are the same values the origin fields start with.
  BodyOriginX = 200;
  BodyOriginY = 200;
  if (!Running()) DrawBodiesSetup();
}

void TBinOrbitPage::BinOrbPicPaint() {
  if (!Running()) DrawBodiesSetup();
}

void TBinOrbitPage::BinOrbPicMouseDown(TMouseButton Button, int X, int Y) {
  LastX = X;
  LastY = Y;
  // The zoom is measured from the scale at the press, so a drag adds X - LastX once. For example,
  // scale 30 dragged 20 pixels right gives 50, clamped to the orbit scale limits.
  ScaleAtGrab = BodyScale;
  if (Button == mbLeft) MouseMode = 1;
  else if (Button == mbRight) MouseMode = 2;
}

void TBinOrbitPage::BinOrbPicMouseMove(int X, int Y) {
  if (MouseMode == 1) {
    BodyScale = std::clamp(ScaleAtGrab + (X - LastX), MinOrbitScale, MaxOrbitScale);
  } else if (MouseMode == 2) {
    // A pan adds only the movement since the last event, so LastX and LastY are advanced here but
    // not during a zoom.
    BodyOriginX = std::clamp(BodyOriginX + (X - LastX), -100000, 100000);
    BodyOriginY = std::clamp(BodyOriginY + (Y - LastY), -100000, 100000);
    LastX = X;
    LastY = Y;
  } else {
    return;
  }
  // During a run only the view changes here; the running loop redraws the picture itself.
  if (!Running()) DrawBodiesSetup();
}

void TBinOrbitPage::BinOrbPicMouseUp(int X, int Y) {
  LastX = X;
  LastY = Y;
  MouseMode = 0;
  if (!Running()) DrawBodiesSetup();
}
