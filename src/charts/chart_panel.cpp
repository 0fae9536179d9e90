/*
 * Implements the drawing panel under the chart, plus free helpers: a default colour palette, the
 * locale-aware default font, angle checking, multi-line text width and hit tests for lines,
 * polygons, triangles and ellipses. Invalidate marks the off-screen canvas stale and asks for one
 * paint through OnRequestPaint; FPaintPending folds repeated requests into one until Paint runs
 * Draw on the window canvas. Draw sets ChartBounds, then either shows the canvas's picture as it
 * is, or works out ChartRect from border and percent margins, calls InternalDraw and shows the
 * result. Metafile export and printing reuse Draw through DrawToMetaCanvas, which turns buffering
 * off and restores it afterwards. The extended panel adds the gradient or plain background, bevels
 * and the back image.
 */
#include "charts/chart_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/clipboard.h"
#include "platform/metafile.h"
#include "platform/printer.h"
#include "platform/system_locale.h"

void LoadChartCursors() {
  // The hot spot is the fingertip.
  Screen->SetCustomCursor(crChartHand, "charts/CHART_CURSOR_HAND.png", 14, 6);
}

// Settings shared by every panel: CanClip reads the two clip flags, and FillPanelRect and
// PaintPanel read PrintBackground to decide whether to paint the plain background and bevels while
// printing.
bool ClipWhenPrinting = true, ClipWhenMetafiling = true, ChartEraseBack = false,
     PrintBackground = false;

// ---- free routines ----------------------------------------------------------------

TColor GetDefaultColor(int Index) {
  static const TColor Palette[16] = {clRed,     clGreen, clYellow, clBlue,   clWhite, clGray,
                                     clFuchsia, clTeal,  clNavy,   clMaroon, clLime,  clOlive,
                                     clPurple,  clSilver, clAqua,  clBlack};
  // The double modulo keeps negative indices in range: Index -1 gives -1 % 16 = -1, then 15, which
  // is clBlack; Index 17 gives 1, clGreen.
  return Palette[((Index % 16) + 16) % 16];
}

namespace {
// A Japanese system's own font has the glyphs that Arial lacks; elsewhere none is given.
TSystemFont LocaleChartFont() {
  return SysLocalePriLangID() == LANG_JAPANESE ? SystemDefaultFont() : TSystemFont{};
}
} // namespace

std::string ChartDefaultFontName() {
  const TSystemFont F = LocaleChartFont();
  // Any locale font without a name falls back to Arial.
  return F.Name.empty() ? "Arial" : F.Name;
}

int ChartDefaultFontSize() {
  const TSystemFont F = LocaleChartFont();
  // A size that is not positive falls back to 8.
  return F.Size > 0 ? F.Size : 8;
}

// Queries the locale on each call, so the default follows the system at the time the font is made.
TFont CreateDefaultChartFont() {
  TFont F;
  F.Name = ChartDefaultFontName();
  F.SetSize(ChartDefaultFontSize());
  F.Color = clBlack;
  F.Style = 0;
  return F;
}

// Compares the fields CreateDefaultChartFont sets, plus the charset, which that function does not
// set.
bool IsDefaultChartFont(const TFont &F) {
  return F.Size() == ChartDefaultFontSize() && F.Name == ChartDefaultFontName() &&
         F.Color == clBlack && F.Style == 0 && F.Charset == DEFAULT_CHARSET;
}

// 0 and 359 pass; 360 or -1 throws, with Name leading the message.
void ChartCheckAngle(int Angle, const std::string &Name) {
  if (Angle < 0 || Angle > 359)
    throw ChartException(Format("%s Angle must be between 0 and 359 degrees", Name));
}

// Splits Text at each ChartLineSeparator, returns the widest piece and counts the pieces in
// NumLines. An empty string still counts as one line, and a trailing separator adds an empty last
// line, so "ab" followed by a separator gives NumLines 2.
int MultiLineTextWidth(TChartCanvas3D &Canvas, const std::string &Text, int &NumLines) {
  NumLines = 0;
  int W = 0;
  size_t Start = 0;
  while (true) {
    const size_t P = Text.find(ChartLineSeparator, Start);
    const std::string Line = Text.substr(Start, P == std::string::npos ? std::string::npos : P - Start);
    W = std::max(W, ChartGetTextWidth(Line, Canvas));
    ++NumLines;
    if (P == std::string::npos) break;
    // ChartReplaceChar stores the separator into a char, so it is one character wide and P + 1
    // steps over it.
    Start = P + 1;
  }
  return W;
}

// Whether P lies within Tolerance of the segment P0-P1. Example: P0 (0,0), P1 (10,2), P (5,2),
// tolerance 1: dx dominates, the line's y at x 5 is 1, the gap of 1 is within tolerance and the
// box check passes, so the result is true.
bool PointInLineTolerance(TPoint P, TPoint P0, TPoint P1, int Tolerance) {
  const int dx = P1.X - P0.X, dy = P1.Y - P0.Y;
  // A segment of zero length (a series may hold a point twice): the distance to the point.
  if (dx == 0 && dy == 0) return std::hypot(double(P.X - P0.X), double(P.Y - P0.Y)) <= Tolerance;
  // Measuring along the longer extent keeps the divisor non-zero, the both-zero case being handled
  // above, and avoids steep slopes where a small offset would give a large gap.
  if (std::abs(dx) > std::abs(dy)) {
    const double y = P0.Y + double(dy) * (P.X - P0.X) / dx;
    if (std::fabs(P.Y - y) > Tolerance) return false;
  } else {
    const double x = P0.X + double(dx) * (P.Y - P0.Y) / dy;
    if (std::fabs(P.X - x) > Tolerance) return false;
  }
  // The gap test treats the segment as an endless line; this box, widened by Tolerance, cuts it
  // back to the segment's ends.
  return P.X >= std::min(P0.X, P1.X) - Tolerance && P.X <= std::max(P0.X, P1.X) + Tolerance &&
         P.Y >= std::min(P0.Y, P1.Y) - Tolerance && P.Y <= std::max(P0.Y, P1.Y) + Tolerance;
}

// Even-odd test: a ray from P to the right toggles In at each edge it crosses. The half-open test
// on Y counts a shared vertex once and skips horizontal edges, so B.Y - A.Y is never zero in the
// division. An empty span returns false, since the loop does not run.
bool PointInPolygon(TPoint P, std::span<const TPoint> Pts) {
  bool In = false;
  const size_t N = Pts.size();
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const TPoint &A = Pts[i], &B = Pts[j];
    if (((A.Y <= P.Y && P.Y < B.Y) || (B.Y <= P.Y && P.Y < A.Y)) &&
        P.X < double(B.X - A.X) * (P.Y - A.Y) / double(B.Y - A.Y) + A.X)
      In = !In;
  }
  return In;
}

// Base on Y0 from X0 to X1, apex at Y1 halfway between: X0 0, X1 10, Y0 10, Y1 0 give (0,10),
// (5,0), (10,10).
bool PointInTriangle(TPoint P, int X0, int X1, int Y0, int Y1) {
  const TPoint T[3] = {{X0, Y0}, {(X0 + X1) / 2, Y1}, {X1, Y0}};
  return PointInPolygon(P, T);
}

// The same triangle turned on its side: base on X0 from Y0 to Y1, apex at X1.
bool PointInHorizTriangle(TPoint P, int Y0, int Y1, int X0, int X1) {
  const TPoint T[3] = {{X0, Y0}, {X1, (Y0 + Y1) / 2}, {X0, Y1}};
  return PointInPolygon(P, T);
}

// Tests against the ellipse inscribed in R; a rectangle with zero width or height contains no
// point.
bool PointInEllipse(TPoint P, const TRect &R) {
  const double a = (R.Right - R.Left) / 2.0, b = (R.Bottom - R.Top) / 2.0;
  if (a == 0 || b == 0) return false;
  const int cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  const double x = P.X - cx, y = P.Y - cy;
  return x * x / (a * a) + y * y / (b * b) <= 1;
}

// Turns every C into the line separator, so MultiLineTextWidth splits there.
void ChartReplaceChar(std::string &S, char C) {
  for (char &Ch : S)
    if (Ch == C) Ch = ChartLineSeparator;
}

// ---- gradient and font object -----------------------------------------------------

template <class T> void TChartGradient::Set(T &F, T V) {
  // With a null owner the value is only stored.
  if (F == V) return;
  F = V;
  if (FOwner) FOwner->Invalidate();
}

void TChartGradient::Assign(const TChartGradient &S) {
  SetDirection(S.FDirection);
  SetEndColor(S.FEndColor);
  SetStartColor(S.FStartColor);
  SetVisible(S.FVisible);
}

// The font's change callback invalidates the owner; the lambda holds the raw pointer, so the owner
// must outlive this object, and a null owner is allowed.
TChartFontObject::TChartFontObject(TCustomChartPanel *Owner)
    : Font(CreateDefaultChartFont(),
           [Owner] {
             if (Owner) Owner->Invalidate();
           }),
      FOwner(Owner) {}

// ---- panel ---------------------------------------------------------------------------

TCustomChartPanel::TCustomChartPanel()
    : View3DOptions(this), FCanvas(std::make_unique<TChartCanvas3D>(this)) {
  // Until a window canvas exists, the off-screen canvas measures against the null canvas;
  // DrawToMetaCanvas sets it back the same way after exporting.
  FCanvas->SetReferenceCanvas(&FNullCanvas);
  // Invalidate does nothing while CanRepaint is false.
  CanRepaint = true;
}

TCustomChartPanel::~TCustomChartPanel() = default;

void TCustomChartPanel::SetBounds(int W, int H) {
  // Negative sizes clamp to 0, so SetBounds(-5, 300) leaves a 0 by 300 panel; an unchanged size
  // returns before anything is invalidated.
  W = std::max(0, W);
  H = std::max(0, H);
  if (W == FWidth && H == FHeight) return;
  FWidth = W;
  FHeight = H;
  // The buffer holds a picture of the old size: it must be drawn again.
  FCanvas->Invalidate();
  Invalidate();
}

void TCustomChartPanel::Paint() {
  // Cleared before drawing, so an Invalidate made during the draw asks for one more paint instead
  // of being dropped. While printing, or without a window canvas, nothing is painted.
  FPaintPending = false;
  if (Printing || !FWindowCanvas) return;
  Draw(*FWindowCanvas, GetClientRect());
}

void TCustomChartPanel::Invalidate() {
  // While repainting is off, the buffer is not marked stale either.
  if (!CanRepaint) return;
  FCanvas->Invalidate();
  RepaintPanel();
}

void TCustomChartPanel::RepaintPanel() {
  // Requests are folded together: until Paint clears the flag, further calls neither count nor
  // call OnRequestPaint.
  if (FPaintPending) return;
  FPaintPending = true;
  ++FPaintRequests;
  if (OnRequestPaint) OnRequestPaint();
}

void TCustomChartPanel::Repaint() {
  // Unlike Invalidate, this draws at once and flushes, whatever CanRepaint and the pending flag
  // say.
  FCanvas->Invalidate();
  Paint();
  if (OnFlush) OnFlush();
}

void TCustomChartPanel::SetCursor(int C) {
  if (FCursor == C) return;
  FCursor = C;
  if (OnCursorChange) OnCursorChange(C);
}

void TCustomChartPanel::MouseLeave() { SetCursor(SavedCursor); }

void TCustomChartPanel::Draw(TCanvas &UserCanvas, const TRect &UserRect) {
  // Whatever lands on the window covers a zoom rectangle in part or whole: it goes first
  // and comes back on top of the new picture.
  const bool OnWindow = &UserCanvas == FWindowCanvas;
  if (OnWindow) HideZoomRectangle(false);
  // The guard runs on both exits, the early return after showing the picture as it is and the
  // normal end.
  struct TRestoreZoom {
    TCustomChartPanel *P;
    bool On;
    ~TRestoreZoom() {
      if (On) P->DrawZoomRectangle(false);
    }
  } RestoreZoom{this, OnWindow};
  ChartBounds = FCanvas->InitWindow(UserCanvas, &View3DOptions, FColor, FView3D, UserRect);
  // When ReDrawBitmap returns true, the canvas's picture is shown as it is and InternalDraw does
  // not run.
  if (FCanvas->ReDrawBitmap()) {
    FCanvas->ShowImage(UserCanvas, FWindowCanvas ? FWindowCanvas : &FNullCanvas, UserRect);
    return;
  }
  // Margins are percentages of the bounds, inside the border: bounds 400 wide starting at 0,
  // border 1 and left margin 3 give ChartRect.Left 0 + 1 + 12 = 13.
  const int W = ChartBounds.Width(), H = ChartBounds.Height(), B = FBorderWidth;
  ChartRect = TRect(ChartBounds.Left + B + MulDiv(FMargins.Left, W, 100),
                    ChartBounds.Top + B + MulDiv(FMargins.Top, H, 100),
                    ChartBounds.Right - B - MulDiv(FMargins.Right, W, 100),
                    ChartBounds.Bottom - B - MulDiv(FMargins.Bottom, H, 100));
  RecalcWidthHeight();
  ++FDrawCount;
  // The draw count rises only on a full redraw, not when the picture is shown as it is.
  InternalDraw(ChartBounds);
  FCanvas->ShowImage(UserCanvas, FWindowCanvas ? FWindowCanvas : &FNullCanvas, UserRect);
}

void TCustomChartPanel::RecalcWidthHeight() {
  // Only the left and top edges are held inside the bounds.
  ChartRect.Left = std::max(ChartRect.Left, ChartBounds.Left);
  ChartRect.Top = std::max(ChartRect.Top, ChartBounds.Top);
  // An inverted rectangle becomes one pixel wide; an empty one takes the control's size.
  if (ChartRect.Left > ChartRect.Right) ChartRect.Right = ChartRect.Left + 1;
  else if (ChartRect.Left == ChartRect.Right) ChartRect.Right = ChartRect.Left + Width();
  // Example for the height: Top 20 and Bottom 20 in a panel 200 high set Bottom to 220.
  if (ChartRect.Top > ChartRect.Bottom) ChartRect.Bottom = ChartRect.Top + 1;
  else if (ChartRect.Top == ChartRect.Bottom) ChartRect.Bottom = ChartRect.Top + Height();
  ChartWidth = ChartRect.Right - ChartRect.Left;
  ChartHeight = ChartRect.Bottom - ChartRect.Top;
  // Centres use integer division: Left 13 and Right 388 give ChartXCenter 200.
  ChartXCenter = (ChartRect.Left + ChartRect.Right) / 2;
  ChartYCenter = (ChartRect.Top + ChartRect.Bottom) / 2;
}

// Draws from the outside in: outer bevel, a border in the panel's colour, inner bevel, each
// shrinking R by its width. A raised bevel gets the highlight as its top colour and the shadow as
// its bottom colour, a lowered one the reverse; bvNone neither draws nor shrinks.
void TCustomChartPanel::DrawPanelBevels(TRect R) {
  TChartCanvas3D &C = *FCanvas;
  auto Bevel = [&](TPanelBevel B) {
    if (B == bvNone) return;
    const TColor Top = B == bvLowered ? clBtnShadow : clBtnHighlight;
    const TColor Bottom = B == bvRaised ? clBtnShadow : clBtnHighlight;
    C.Frame3D(R, Top, FBevelWidth, Bottom);
    InflateRect(R, -FBevelWidth, -FBevelWidth);
  };
  Bevel(FBevelOuter);
  if (FBorderWidth > 0) {
    C.Frame3D(R, FColor, FBorderWidth, FColor);
    InflateRect(R, -FBorderWidth, -FBorderWidth);
  }
  Bevel(FBevelInner);
}

void TCustomChartPanel::AssignChartFont(const TFont &AFont) {
  TFont F = AFont;
  // Keeps the canvas's own PixelsPerInch, so the source font's resolution does not replace it.
  F.PixelsPerInch = FCanvas->Font().PixelsPerInch;
  FCanvas->Font() = F;
}

void TCustomChartPanel::XorZoomRectangle(const TRect &R) {
  TCanvas *C = FWindowCanvas;
  TColor PC = ColorToRGB(FColor);
  // With the not-xor mode a white pen leaves every pixel as it was, so it is swapped for black to
  // stay visible.
  if (PC == clWhite) PC = clBlack;
  const TPen OldPen = C->Pen();
  const TBrush OldBrush = C->Brush();
  // Not-xor drawing of the same rectangle twice restores the pixels, which is how
  // HideZoomRectangle erases it.
  C->Pen() = TPen{PC, 1, psSolid, pmNotXor};
  C->Brush().Style = bsClear;
  C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
  C->Pen() = OldPen;
  C->Brush() = OldBrush;
}

void TCustomChartPanel::DrawZoomRectangle(bool Flush) {
  if (!FWindowCanvas || !Zoom.Active) return;
  const TRect R(Zoom.X0, Zoom.Y0, Zoom.X1, Zoom.Y1);
  // Drawing the same rectangle again would erase it, so an unchanged rectangle is left alone;
  // otherwise the old one is xored away first.
  if (FZoomShown && FZoomShownRect == R) return;
  if (FZoomShown) XorZoomRectangle(FZoomShownRect);
  XorZoomRectangle(R);
  FZoomShown = true;
  FZoomShownRect = R;
  if (Flush && OnFlush) OnFlush();
}

void TCustomChartPanel::HideZoomRectangle(bool Flush) {
  // The shown flag is cleared even when there is no window canvas to erase on.
  if (!FZoomShown) return;
  FZoomShown = false;
  if (!FWindowCanvas) return;
  XorZoomRectangle(FZoomShownRect);
  if (Flush && OnFlush) OnFlush();
}

void TCustomChartPanel::CheckPenWidth(TPen &APen) const {
  // Applies only while printing, and only to non-solid pens of width 1.
  if (Printing && APen.Style != psSolid && APen.Width == 1) APen.Width = 0;
}

bool TCustomChartPanel::CanClip() const {
  // Printing is checked before metafiling, so a print, which draws into a metafile, uses
  // ClipWhenPrinting.
  if (Printing) return ClipWhenPrinting;
  if (FCanvas->Metafiling) return ClipWhenMetafiling;
  return true;
}

int TCustomChartPanel::GetMargin(int Index) const {
  // Index 0 is left, 1 top, 2 right; any other index means bottom, in both GetMargin and
  // SetMargin.
  switch (Index) {
  case 0: return FMargins.Left;
  case 1: return FMargins.Top;
  case 2: return FMargins.Right;
  default: return FMargins.Bottom;
  }
}

void TCustomChartPanel::SetMargin(int Index, int Value) {
  int &F = Index == 0 ? FMargins.Left : Index == 1 ? FMargins.Top : Index == 2 ? FMargins.Right
                                                                                : FMargins.Bottom;
  SetIntProperty(F, Value);
}

void TCustomChartPanel::Assign(const TCustomChartPanel &S) {
  PrintProportional = S.PrintProportional;
  SetPrintResolution(S.FPrintResolution);
  for (int i = 0; i < 4; ++i) SetMargin(i, S.GetMargin(i));
  SetBufferedDisplay(S.BufferedDisplay());
  SetMonochrome(S.Monochrome());
  SetView3D(S.FView3D);
  View3DOptions.Assign(S.View3DOptions);
  SetChart3DPercent(S.FChart3DPercent);
  SetColor(S.FColor);
}

void TCustomChartPanel::SetChart3DPercent(int Value) {
  // The range is 1 to 100 inclusive; 0 throws and the stored value stays.
  if (Value < 1 || Value > 100)
    throw ChartException(Format("3D effect percent must be between %d and %d", 1, 100));
  SetIntProperty(FChart3DPercent, Value);
}

void TCustomChartPanel::DrawToMetaCanvas(TCanvas &ACanvas, const TRect &R) {
  // Metafiling makes CanClip answer with ClipWhenMetafiling. The guard below restores buffering,
  // clears the flag, marks the screen buffer stale and resets the reference canvas, also when Draw
  // throws.
  FCanvas->Metafiling = true;
  const bool Saved = BufferedDisplay();
  SetBufferedDisplay(false);
  struct Restore {
    TCustomChartPanel *P;
    bool B;
    ~Restore() {
      P->SetBufferedDisplay(B);
      P->FCanvas->Metafiling = false;
      // Drawing went elsewhere: the screen's buffer must be drawn again.
      P->FCanvas->Invalidate();
      P->FCanvas->SetReferenceCanvas(P->FWindowCanvas ? P->FWindowCanvas : &P->FNullCanvas);
    }
  } Guard{this, Saved};
  Draw(ACanvas, R);
}

std::unique_ptr<TMetafile> TCustomChartPanel::ChartCreateMetafile(bool, const TRect &R) {
  auto M = std::make_unique<TMetafile>();
  // One pixel smaller than R on each axis but at least 1: R (0,0,400,300) gives 399 by 299.
  M->SetSize(std::max(1, R.Right - R.Left - 1), std::max(1, R.Bottom - R.Top - 1));
  {
    // The block closes the metafile canvas before the metafile is returned.
    TMetafileCanvas MC(*M);
    DrawToMetaCanvas(MC, R);
  }
  return M;
}

void TCustomChartPanel::CopyToClipboardMetafile(bool Enhanced) {
  const TRect R = GetPanelRect();
  std::unique_ptr<TMetafile> M = ChartCreateMetafile(Enhanced, R);
  Clipboard().Assign(*M);
}

void TCustomChartPanel::PrintPartialCanvas(TCanvas &ACanvas, const TRect &PrinterRect) {
  TRect R = PrinterRect;
  // Reversed corners are swapped, so (100,50)-(0,0) prints into (0,0)-(100,50).
  if (R.Left > R.Right) SwapLongint(R.Left, R.Right);
  if (R.Top > R.Bottom) SwapLongint(R.Top, R.Bottom);
  if (R.Right == R.Left || R.Bottom == R.Top) return; // nothing to print into
  const TRect Panel = GetPanelRect();
  const int W = Panel.Width(), H = Panel.Height();
  // The chart is laid out as if it were LW by LH screen pixels and stretched onto the page
  // rectangle: a larger print resolution makes lines and texts relatively larger, a
  // negative one smaller. Both sides grow alike, up to the largest layout.
  const int Largest = std::max({W, H, 1});
  const int Lowest = 100 - int(int64_t(100) * MaxPrintLayout / Largest);
  // Example with a panel 800 by 600: resolution 0 lays out at 800 by 600, 50 at 400 by 300, and
  // -100 at 1600 by 1200 when MaxPrintLayout is at least 1600. Lowest is chosen so the largest
  // side never exceeds MaxPrintLayout.
  const int Resolution = std::max(FPrintResolution, Lowest);
  const int LW = std::max(1, W - MulDiv(W, Resolution, 100));
  const int LH = std::max(1, H - MulDiv(H, Resolution, 100));
  TMetafile M;
  M.SetSize(LW, LH);
  // Printing stays set until the function returns, so CanClip below answers with ClipWhenPrinting;
  // the guard clears it even if drawing throws.
  Printing = true;
  struct Restore {
    bool &P;
    ~Restore() { P = false; }
  } Guard{Printing};
  {
    TMetafileCanvas MC(M);
    DrawToMetaCanvas(MC, TRect(0, 0, LW, LH));
  }
  if (CanClip()) ACanvas.SelectClipRect(R);
  M.Play(ACanvas, R);
  ACanvas.RemoveClip();
}

void TCustomChartPanel::PrintPartial(const TRect &PrinterRect) {
  PrintPartialCanvas(Printer().Canvas(), PrinterRect);
}

// ---- extended panel -----------------------------------------------------------------

TCustomChartPanelExtended::TCustomChartPanelExtended() : Gradient(this) {}

// Gradient fills ignore PrintBackground, while the plain colour fill is skipped during printing
// unless PrintBackground is set. Top-to-bottom and left-to-right run from the start to the end
// colour; the other directions get the colours swapped.
void TCustomChartPanelExtended::FillPanelRect(const TRect &R) {
  if (Gradient.Visible()) {
    const TGradientDirection D = Gradient.Direction();
    if (D == TGradientDirection::gdTopBottom || D == TGradientDirection::gdLeftRight)
      FCanvas->GradientFill(R, Gradient.StartColor(), Gradient.EndColor(), D);
    else
      FCanvas->GradientFill(R, Gradient.EndColor(), Gradient.StartColor(), D);
  } else if (!Printing || PrintBackground) {
    FCanvas->Brush() = TBrush{Color(), bsSolid};
    FCanvas->FillRect(R);
  }
}

void TCustomChartPanelExtended::PaintPanel(const TRect &R) {
  // Fill, then back image, then bevels, so the bevels lie on top.
  FillPanelRect(R);
  DrawBackImage(R);
  if (!Printing || PrintBackground) {
    FCanvas->Pen() = TPen{clBlack, 1, psSolid, pmCopy};
    FCanvas->Brush().Style = bsClear;
    DrawPanelBevels(R);
  }
}

void TCustomChartPanelExtended::UndoZoom() {
  // The callback runs before the repaint request and before Zoomed is cleared, so it still sees
  // Zoomed set.
  if (OnUndoZoom) OnUndoZoom();
  Invalidate();
  Zoomed = false;
}

void TCustomChartPanelExtended::Assign(const TCustomChartPanel &Source) {
  // Extended settings are copied only from another extended panel; the base settings always are.
  if (auto *S = dynamic_cast<const TCustomChartPanelExtended *>(&Source)) {
    SetBackImage(S->BackImage());
    SetBackImageMode(S->FBackImageMode);
    Gradient.Assign(S->Gradient);
    AllowPanning = S->AllowPanning;
    AllowZoom = S->AllowZoom;
    AnimatedZoom = S->AnimatedZoom;
    AnimatedZoomSteps = S->AnimatedZoomSteps;
  }
  TCustomChartPanel::Assign(Source);
}

void TCustomChartPanelExtended::MouseLeave() {
  TCustomChartPanel::MouseLeave();
  // The drag is cancelled: its rectangle must not stay behind on the window.
  Zoom.Active = false;
  HideZoomRectangle();
}

void TCustomChartPanelExtended::DrawBackground(TRect R, int Z) {
  // In 3D without orthogonal projection, only the plane at Z 0 gets an image.
  if (Z != 0 && View3D() && !View3DOptions.Orthogonal()) return;
  if (BackImage().Empty()) return;
  TChartCanvas3D &C = *FCanvas;
  // Projects R onto depth Z; Z 0 leaves it as it is.
  auto Project = [&] {
    if (Z > 0) {
      const TPoint A = C.Calculate3DPosition(R.Left, R.Top, Z);
      const TPoint B = C.Calculate3DPosition(R.Right, R.Bottom, Z);
      R = TRect(A.X, A.Y, B.X, B.Y);
      if (!C.Is3D() && !C.IsOrthogonal()) ++R.Top;
    }
  };
  // Stretch mode returns before clipping is set up, so it draws unclipped.
  if (FBackImageMode == TChartBackImageMode::pbmStretch) {
    Project();
    C.StretchDraw(R, BackImage());
    return;
  }
  const bool Clip = CanClip();
  if (Clip) {
    // The clip is set on the unprojected R; a depth other than 0 clips a cube Width3D deep.
    if (Z == 0)
      C.ClipRectangle(R);
    else
      C.ClipCube(R, 0, Width3D);
  }
  Project();
  if (FBackImageMode == TChartBackImageMode::pbmTile) {
    const int GW = BackImage().Width(), GH = BackImage().Height();
    // Tiles from R's top-left corner in steps of the image's size; the check avoids an endless
    // loop for a zero-sized image.
    if (GW > 0 && GH > 0)
      for (int y = R.Top; y < R.Bottom; y += GH)
        for (int x = R.Left; x < R.Right; x += GW) C.Draw(x, y, BackImage());
  } else {
    // Centre mode: the panel background goes under the image first. R 200 wide with a 50 wide
    // image puts it at R.Left + 75, and a larger image gets a negative offset.
    FillPanelRect(R);
    C.Draw(R.Left + (R.Width() - BackImage().Width()) / 2,
           R.Top + (R.Height() - BackImage().Height()) / 2, BackImage());
  }
  if (Clip) C.UnClipRectangle();
}

// Explicit instantiations: the template body exists only in this file, so these are the field
// types its callers can use.
template void TChartGradient::Set<bool>(bool &, bool);
template void TChartGradient::Set<TColor>(TColor &, TColor);
template void TChartGradient::Set<TGradientDirection>(TGradientDirection &, TGradientDirection);
