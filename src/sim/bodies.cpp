/*
 * Moves up to MaxBodies point masses by leapfrog and draws them. StartBodies checks every pair
 * with TooCloseToStart and then gives the half kick. Each StepBodies drifts all positions a whole
 * step and then kicks the velocities with BodyAccelerations at the new positions, so between calls
 * the velocities stay half a step ahead. Kick and BodiesEnergy work in fixed arrays of MaxBodies
 * entries and refuse larger spans. RunBodies joins stepping to the drawing, which goes through the
 * shared orbit-picture helpers.
 */
#include "sim/bodies.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "platform/bitmap.h"
#include "platform/numbers.h"

std::vector<TBody> InitBodies() {
  // Fields in order x, y, vx, vy, mass. The heavy pair sits 6 apart, so each feels a pull of 1/36.
  // A circle of radius 3 needs v^2/3 = 1/36, which gives v ≈ 0.2887, and 0.288 is just under that.
  // The light body starts at x = 1 moving up at speed 1.
  return {{3, 0, 0, 0.288, 1}, {-3, 0, 0, -0.288, 1}, {1, 0, 0, 1, 0.0001}};
}

TColor BodyColour(int I) {
  return I == 0 ? clYellow : I == 1 ? clRed : clBlue;
}

bool BodyAccelerations(std::span<const TBody> Bodies, std::span<double> AX,
                       std::span<double> AY) {
  const size_t N = Bodies.size();
  for (size_t I = 0; I < N; ++I) {
    // Positions are checked before any pair is formed. A false return anywhere leaves AX and AY
    // only partly written.
    if (!std::isfinite(Bodies[I].x) || !std::isfinite(Bodies[I].y)) return false;
    AX[I] = 0;
    AY[I] = 0;
  }
  for (size_t I = 0; I < N; ++I)
    for (size_t J = I + 1; J < N; ++J) {
      const double DX = Bodies[I].x - Bodies[J].x, DY = Bodies[I].y - Bodies[J].y;
      const double R2 = DX * DX + DY * DY;
      if (R2 == 0) return false;
      // Farther apart than a double holds r^2 (DX itself may be infinite): no pull, as
      // 1/r^3 = 0 gives for any finite DX.
      if (std::isinf(R2)) continue;
      const double K = 1.0 / (R2 * std::sqrt(R2));
      AX[I] -= Bodies[J].mass * DX * K;
      AY[I] -= Bodies[J].mass * DY * K;
      AX[J] += Bodies[I].mass * DX * K;
      AY[J] += Bodies[I].mass * DY * K;
    }
  // Two very close bodies can make K or a sum overflow even when every position is finite, and
  // that shows up only in this check.
  for (size_t I = 0; I < N; ++I)
    if (!std::isfinite(AX[I]) || !std::isfinite(AY[I])) return false;
  return true;
}

bool TooCloseToStart(const TBody &A, const TBody &B) {
  // Taken as distances, r <= cbrt(m_a + m_b) cbrt(dt^2), so that neither r^3 nor the sum of
  // two huge masses overflows (halves of the masses, and 2 dt^2 for the factor two).
  const double R = std::hypot(A.x - B.x, A.y - B.y);
  const double MinR =
      std::cbrt(std::abs(A.mass) / 2 + std::abs(B.mass) / 2) * std::cbrt(2 * BodiesDt * BodiesDt);
  // Below this r^3 is no normal number.
  static const double Least = std::cbrt(DBL_MIN);
  // The negated comparison makes a NaN distance count as too close. For two unit masses, MinR =
  // cbrt(1) cbrt(2e-6) ≈ 0.0126.
  return !(R > std::max(MinR, Least));
}

namespace {
bool Kick(std::span<TBody> Bodies, double Dt) {
  std::array<double, MaxBodies> AX{}, AY{};
  // This is checked before BodyAccelerations writes into arrays of MaxBodies entries. On either
  // failure no velocity changes.
  if (Bodies.size() > MaxBodies) return false;
  if (!BodyAccelerations(Bodies, AX, AY)) return false;
  for (size_t I = 0; I < Bodies.size(); ++I) {
    Bodies[I].vx += AX[I] * Dt;
    Bodies[I].vy += AY[I] * Dt;
  }
  return true;
}
} // namespace

bool StartBodies(std::span<TBody> Bodies) {
  for (size_t I = 0; I < Bodies.size(); ++I)
    for (size_t J = I + 1; J < Bodies.size(); ++J)
      if (TooCloseToStart(Bodies[I], Bodies[J])) return false;
  // Every pair is checked before the kick, so a refusal leaves all bodies as they were.
  return Kick(Bodies, BodiesDt / 2);
}

bool StepBodies(std::span<TBody> Bodies) {
  for (TBody &B : Bodies) {
    // The drift comes first, so the kick below uses the accelerations at the moved positions.
    B.x += B.vx * BodiesDt;
    B.y += B.vy * BodiesDt;
  }
  return Kick(Bodies, BodiesDt);
}

double BodiesEnergy(std::span<const TBody> Bodies) {
  std::array<double, MaxBodies> AX{}, AY{};
  if (Bodies.size() > MaxBodies || !BodyAccelerations(Bodies, AX, AY)) return NAN;
  double E = 0;
  for (size_t I = 0; I < Bodies.size(); ++I) {
    // The velocities run half a step ahead, so half a kick is taken back to get them at the
    // positions' time. Each pair's potential, -m_i m_j / r, is counted once.
    const double WX = Bodies[I].vx - AX[I] * BodiesDt / 2,
                 WY = Bodies[I].vy - AY[I] * BodiesDt / 2;
    E += Bodies[I].mass * (WX * WX + WY * WY) / 2;
    for (size_t J = I + 1; J < Bodies.size(); ++J)
      E -= Bodies[I].mass * Bodies[J].mass /
           std::hypot(Bodies[I].x - Bodies[J].x, Bodies[I].y - Bodies[J].y);
  }
  return E;
}

namespace {
int BodyPixels(const TOrbitView &View) { return Round(View.Scale / 5.0); }
} // namespace

void DrawBodiesSetup(TCanvas &Canvas, const TOrbitView &View, std::span<const TBody> Bodies,
                     int ArrowScale) {
  TBitmap Picture(OrbitPicSize, OrbitPicSize);
  TCanvas &C = Picture.Canvas();
  DrawOrbitBackground(C, View);
  // Half-width of the arrow head: ArrowScale 100 gives 5, and Scale 100 gives discs of radius 20.
  const int L = Round(ArrowScale / 20.0);
  for (size_t I = 0; I < Bodies.size(); ++I) {
    const TBody &B = Bodies[I];
    const TPoint P = OrbitToScreen(View, B.x, B.y);
    // The velocity line is Scale * v pixels long, with y negated because the picture's y runs
    // down.
    const TPoint Q = ScreenLineEnd(P, View.Scale * B.vx, -(View.Scale * B.vy));
    C.MoveTo(P.X, P.Y);
    C.LineTo(Q.X, Q.Y);
    DrawArrowHead(C, P.X, P.Y, Q.X, Q.Y, L);
    DrawDisc(C, P, BodyPixels(View), BodyColour(int(I)));
  }
  FinishOrbitPicture(Picture, Canvas);
}

void DrawBodiesFrame(TCanvas &Target, TBitmap &Picture, const TOrbitView &View,
                     std::span<const TBody> Bodies) {
  // Picture is the caller's bitmap, reused from frame to frame. The background fill paints over
  // the previous frame.
  TCanvas &C = Picture.Canvas();
  DrawOrbitBackground(C, View);
  for (size_t I = 0; I < Bodies.size(); ++I)
    DrawDisc(C, OrbitToScreen(View, Bodies[I].x, Bodies[I].y), BodyPixels(View),
             BodyColour(int(I)));
  FinishOrbitPicture(Picture, Target);
}

TBodiesRunEnd RunBodies(TCanvas &Canvas, const std::function<TOrbitView()> &View,
                        std::span<TBody> Bodies, const TYield &Yield) {
  if (!StartBodies(Bodies)) return TBodiesRunEnd::NotStarted;
  TBitmap Picture(OrbitPicSize, OrbitPicSize);
  for (;;) {
    bool Apart = true;
    // Stepping stops at the first failed step, and that state is still drawn before Collided is
    // returned. The view is read anew for each frame.
    for (int N = 0; N < BodiesRedrawSteps && Apart; ++N) Apart = StepBodies(Bodies);
    DrawBodiesFrame(Canvas, Picture, View(), Bodies);
    if (!Apart) return TBodiesRunEnd::Collided;
    if (!Yield()) return TBodiesRunEnd::Stopped;
  }
}
