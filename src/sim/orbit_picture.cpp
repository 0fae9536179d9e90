/*
 * Turns model coordinates and pixel lengths into picture points, saturating in two stages.
 * ScreenPixels clamps a double to ±1e9 before rounding, and ScreenPoint clamps the 64-bit sum to
 * ±ScreenLimit. The rest draws the pieces that both orbit pictures share: background grid, arrow
 * head, disc and sunken edge.
 */
#include "sim/orbit_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/bitmap.h"
#include "platform/numbers.h"

namespace {
// Far enough outside the picture for any shape drawn about the point to stay invisible,
// near enough for the raster code's fixed-point coordinates.
constexpr int64_t ScreenLimit = 100000;

int ClampScreen(int64_t V) { return int(std::clamp<int64_t>(V, -ScreenLimit, ScreenLimit)); }
} // namespace

TPoint ScreenPoint(int64_t X, int64_t Y) { return {ClampScreen(X), ClampScreen(Y)}; }

int64_t ScreenPixels(double Pixels) {
  // Clamped before rounding: a saturated Round64 plus a coordinate would overflow.
  constexpr double Far = 1e9;
  return Round64(std::clamp(Pixels, -Far, Far));
}

TPoint OrbitToScreen(const TOrbitView &View, double X, double Y) {
  // With Scale 100 and origin (200, 200), the model point (1.5, -0.5) lands at (350, 250).
  return ScreenPoint(ScreenPixels(View.Scale * X) + View.OriginX,
                     View.OriginY - ScreenPixels(View.Scale * Y));
}

TPoint ScreenLineEnd(TPoint P, double DX, double DY) {
  if (std::isnan(DX)) DX = 0;
  if (std::isnan(DY)) DY = 0;
  // An infinite part outweighs any finite one: it alone gives the direction.
  if (std::isinf(DX) || std::isinf(DY)) {
    // 4 * ScreenLimit exceeds any room the Fit below can find, so an infinite part is always
    // shortened.
    DX = std::isinf(DX) ? std::copysign(4.0 * ScreenLimit, DX) : 0;
    DY = std::isinf(DY) ? std::copysign(4.0 * ScreenLimit, DY) : 0;
  }
  // P is clamped first, so that every room computed below is zero or more.
  P = ScreenPoint(P.X, P.Y);
  // One factor for both parts keeps the direction; each part alone would bend the line.
  double K = 1;
  const auto Fit = [&K](double D, int From) {
    // Room is the distance from the coordinate to the limit on the side D points to. With P.X =
    // 99000 and DX = 4000 the room is 1000, so K becomes 0.25 and DY shrinks by the same factor.
    const double Room = D > 0 ? double(ScreenLimit - From) : double(ScreenLimit + From);
    if (std::abs(D) > Room) K = std::min(K, Room / std::abs(D));
  };
  Fit(DX, P.X);
  Fit(DY, P.Y);
  return ScreenPoint(P.X + ScreenPixels(K * DX), P.Y + ScreenPixels(K * DY));
}

int FlooredMod(int A, int B) {
  if (B <= 0) return 0;
  const int M = A % B;
  // For A = -30 and B = 100, the remainder -30 becomes 70.
  return M < 0 ? M + B : M;
}

void DrawOrbitBackground(TCanvas &Canvas, const TOrbitView &View) {
  Canvas.Brush().Color = clWhite;
  Canvas.Brush().Style = bsSolid;
  Canvas.FillRect(TRect(0, 0, OrbitPicSize, OrbitPicSize));
  Canvas.Pen().Color = clSilver;
  // A Scale below 1 is drawn as 1, so the step is never zero. The first line sits at X0 or Y0,
  // which lies in [0, Step), and K up to OrbitPicSize / Step reaches across the whole picture.
  const int Step = std::max(1, View.Scale);
  const int X0 = FlooredMod(View.OriginX, Step), Y0 = FlooredMod(View.OriginY, Step);
  for (int K = 0; K <= OrbitPicSize / Step; ++K) {
    Canvas.MoveTo(K * Step + X0, 0);
    Canvas.LineTo(K * Step + X0, OrbitPicSize);
    Canvas.MoveTo(0, K * Step + Y0);
    Canvas.LineTo(OrbitPicSize, K * Step + Y0);
  }
  Canvas.Pen().Color = clBlack;
}

std::array<TPoint, 3> ArrowHead(int X1, int Y1, int X2, int Y2, int L) {
  constexpr double HalfPi = 1.5707963267948966;
  double A;
  // A is the line's angle measured with y up. The atan of the rise over |DX| gives the angle for a
  // rightward line, and it is mirrored below for a leftward one.
  if (X1 != X2)
    A = std::atan(double(Y1 - Y2) / std::abs(X2 - X1));
  else
    A = Y2 >= Y1 ? -HalfPi : HalfPi;
  if (X2 < X1) A = 3.141592653589793 - A;
  const double C = std::cos(A), S = std::sin(A);
  // The triangle in the line's own frame: the tip lies 2L ahead and the base corners L to either
  // side. It is rotated by A and placed at (X2, Y2) with y flipped. A rightward horizontal line
  // gives (X2 + 2L, Y2), (X2, Y2 - L) and (X2, Y2 + L).
  const double Base[3][2] = {{2.0 * L, 0}, {0, double(L)}, {0, -double(L)}};
  std::array<TPoint, 3> P;
  for (int I = 0; I < 3; ++I) {
    const double U = Base[I][0], V = Base[I][1];
    P[I] = {Round(U * C - V * S) + X2, Y2 - Round(U * S + V * C)};
  }
  return P;
}

void DrawArrowHead(TCanvas &Canvas, int X1, int Y1, int X2, int Y2, int L) {
  const auto P = ArrowHead(X1, Y1, X2, Y2, L);
  Canvas.Brush().Color = clLime;
  Canvas.Polygon(P);
}

void DrawDisc(TCanvas &Canvas, TPoint C, int R, TColor Colour) {
  Canvas.Brush().Color = Colour;
  Canvas.Ellipse(C.X - R, C.Y - R, C.X + R, C.Y + R);
}

void FinishOrbitPicture(TBitmap &Picture, TCanvas &Target) {
  TRect R(0, 0, Picture.Width(), Picture.Height());
  Picture.Canvas().DrawEdge(R, EDGE_SUNKEN, BF_RECT);
  Target.Draw(0, 0, Picture);
}
