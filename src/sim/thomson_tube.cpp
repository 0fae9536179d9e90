/*
 * Computes and draws an electron beam through crossed fields between two plates. ThomsonSettings
 * turns scroll positions into U, E, B and the speed V. ComputeBeamPath steps the electron across
 * the plate rectangle and records the pixels it passes. DrawThomsonTube draws the tube, clips the
 * beam to the outline from MakeTubeOutline, and carries it on in a straight line past the plates.
 */
#include "sim/thomson_tube.h"

#include <algorithm>
#include <cmath>

#include "platform/bitmap.h"
#include "platform/numbers.h"
#include "sim/orbit_picture.h"

TThomsonSettings ThomsonSettings(int GunPos, int EFieldPos, int BFieldPos) {
  TThomsonSettings S;
  S.U = GunPos * 10.0;
  S.E = EFieldPos * 5.0 / ThomsonPlateGap;
  S.B = BFieldPos * 1e-6;
  S.V = ThomsonSpeed(S.U);
  return S;
}

// A U of zero or below gives speed 0, which DrawThomsonTube takes as no beam.
double ThomsonSpeed(double U) { return U > 0 ? std::sqrt(ElectronTwoEm * U) : 0.0; }

TBeamPath ComputeBeamPath(const TRect &P, double V, double B, double E) {
  TBeamPath Path;
  // The plate width stands for 0.05 m. Dt = 0.0005 / V makes each step cover about a hundredth of
  // that width, so at most 99 steps cross it. A 150-pixel plate gives S = 3000 and steps of about
  // 1.5 pixels.
  const double S = (P.Right - P.Left) / 0.05; // pixels per metre
  const int MidY = (P.Top + P.Bottom) / 2;
  Path.Points.reserve(100);
  Path.Points.push_back(TPoint(P.Left, MidY));
  Path.VX = V;
  if (!(V > 0)) return Path;
  const double Dt = 0.0005 / V;
  double X = 0, Y = 0, VX = V, VY = 0;
  double AX = 0, AY = (B * VX - E) * ElectronEm;
  for (int I = 1; I < 100; ++I) {
    // Each position step uses the acceleration found in the previous step, starting from the one
    // set above. After that, the acceleration is taken from the current velocity, and the velocity
    // is advanced with it.
    const double X1 = X + VX * Dt + 0.5 * AX * Dt * Dt;
    const double Y1 = Y + VY * Dt + 0.5 * AY * Dt * Dt;
    AX = -ElectronEm * B * VY;
    AY = ElectronEm * (B * VX - E);
    VX += AX * Dt;
    VY += AY * Dt;
    // The last step's displacement is kept for the straight continuation past the plates.
    Path.DX = X1 - X;
    Path.DY = Y1 - Y;
    X = X1;
    Y = Y1;
    Path.X = X;
    Path.Y = Y;
    Path.VX = VX;
    Path.VY = VY;
    const TPoint Q = ScreenPoint(ScreenPixels(S * X) + P.Left, ScreenPixels(S * Y) + MidY);
    if (!PtInRect(P, Q)) {
      // Leaving through the top or bottom while still left of the right edge means the beam met a
      // plate.
      Path.MetPlate = Q.X < P.Right;
      break;
    }
    Path.Points.push_back(Q);
  }
  return Path;
}

TPointArray MakeTubeOutline(const TRect &P) {
  TPointArray Outline;
  const int CX = (P.Left + P.Right) / 2, CY = (P.Top + P.Bottom) / 2;
  // Twenty-one points on an arc of radius 140 about the plate centre, at angles from -0.6 to 0.6
  // rad, followed by the plate rectangle's corners back to the start.
  for (int K = 0; K <= 20; ++K) {
    const double A = 0.06 * K - 0.6;
    Outline.push_back(TPoint(Round(140 * std::cos(A)) + CX, CY - Round(140 * std::sin(A))));
  }
  Outline.push_back(TPoint(P.Right, P.Top));
  Outline.push_back(TPoint(P.Left, P.Top));
  Outline.push_back(TPoint(P.Left, P.Bottom));
  Outline.push_back(TPoint(P.Right, P.Bottom));
  return Outline;
}

void DrawThomsonTube(TCanvas &Canvas, double V, double B, double E) {
  const TRect &P = ThomsonPlates;
  TBitmap Picture(ThomsonPicWidth, ThomsonPicHeight);
  TCanvas &C = Picture.Canvas();
  C.Brush().Color = clWhite;
  C.Rectangle(10, 130, 87, 180); // the neck
  C.Arc(85, 15, 365, 295, 85, 180, 85, 130); // the bulb, open towards the neck
  // Clears the neck's right edge where it meets the bulb's open arc.
  C.FillRect(TRect(86, 130, 88, 180));
  C.Brush().Color = clSilver;
  C.Rectangle(15, 147, 60, 163); // the gun
  C.Brush().Color = TColor(0xE0FFFF);
  C.FillRect(P);
  C.Pen().Color = clSilver;
  for (int K = 0; K <= 6; ++K) {
    C.MoveTo(P.Left + 25 * K, P.Top);
    C.LineTo(P.Left + 25 * K, P.Bottom);
  }
  for (int K = 0; K <= 4; ++K) {
    C.MoveTo(P.Left, P.Top + 25 * K);
    C.LineTo(P.Right, P.Top + 25 * K);
  }
  if (V > 0) {
    const TBeamPath Path = ComputeBeamPath(P, V, B, E);
    C.Pen().Color = clBlue;
    // The line from the gun to the plates is drawn before the clip is set, so the clip cuts only
    // the path from the plates onwards.
    C.MoveTo(60, 155);
    C.LineTo(Path.Points[0].X, Path.Points[0].Y);
    const TPointArray Outline = MakeTubeOutline(P);
    C.SelectClipRegion(TRegion::FromPolygon(Outline));
    C.Polyline(Path.Points);
    const TPoint Last = Path.Points.back();
    if (!Path.MetPlate && PtInRect(ThomsonWide, Last)) {
      // Carries the beam 150 pixels on in the last step's direction: DX = 0.0005 and DY = 0.0001
      // give a drop of 30 pixels. A DX of 0 draws to the top edge instead.
      const TPoint End = Path.DX != 0 ? ScreenPoint(int64_t(Last.X) + 150,
                                                    Last.Y + ScreenPixels(150 * Path.DY / Path.DX))
                                      : TPoint(Last.X + 150, P.Top);
      C.MoveTo(Last.X, Last.Y);
      C.LineTo(End.X, End.Y);
    }
    C.RemoveClip();
  }
  C.Pen().Color = clBlack;
  C.Brush().Color = clSilver;
  C.Rectangle(P.Left, P.Top - 5, P.Right, P.Top);
  C.Rectangle(P.Left, P.Bottom, P.Right, P.Bottom + 5);
  C.Pen().Color = clGray;
  C.Pen().Width = 2;
  C.MoveTo(225, P.Top - 5);
  C.LineTo(225, 5);
  C.MoveTo(225, P.Bottom + 5);
  C.LineTo(225, 300);
  TRect R(0, 0, ThomsonPicWidth, ThomsonPicHeight);
  C.DrawEdge(R, EDGE_SUNKEN, BF_RECT);
  Canvas.Draw(0, 0, Picture);
}
