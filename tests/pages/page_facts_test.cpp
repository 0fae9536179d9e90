// What the text pages tell the reader about the screen, checked against the engines that
// draw it: each test finds the page's own words and works the same numbers out of the
// simulation (or measures them in its picture), so a page and its simulation cannot drift
// apart unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/frame_pacer.h"
#include "platform/numbers.h"
#include "sim/alpha_lattice.h"
#include "sim/alpha_scattering.h"
#include "sim/bodies.h"
#include "sim/conductor.h"
#include "sim/electric_deflection.h"
#include "sim/field_plot.h"
#include "sim/helix.h"
#include "sim/lenz.h"
#include "sim/magnetic_deflection.h"
#include "sim/mass_spectrometer.h"
#include "sim/oil_drops.h"
#include "sim/planet_orbit.h"
#include "sim/projectile.h"
#include "sim/thomson_tube.h"

namespace {

// The words of a page as a reader sees them: tags dropped, runs of blanks made one. A bare
// name is a text page; a help page is named with its folder ("Help/2200.htm").
std::string PageText(const std::string &Page) {
  const std::string Folder = Page.find('/') == std::string::npos ? "/HTML/" : "/";
  const std::string Bytes = ReadFileString(std::string(VORNELLE_SOURCE_DIR) + Folder + Page);
  std::string Out;
  bool InTag = false;
  for (char C : Bytes) {
    if (C == '<') InTag = true;
    else if (C == '>') InTag = false;
    else if (!InTag) {
      const bool Blank = C == ' ' || C == '\n' || C == '\r' || C == '\t';
      if (!Blank) Out += C;
      else if (!Out.empty() && Out.back() != ' ') Out += ' ';
    }
  }
  return Out;
}

#define EXPECT_PAGE_SAYS(Page, Words)                                                              \
  EXPECT_NE(PageText(Page).find(Words), std::string::npos) << Page << " no longer says: " << Words

// ---------------------------------------------------------------- Thomson's tube

// Where the drawn beam crosses the plates' right-hand end: the integrated points, then the
// straight continuation from the last of them, as DrawThomsonTube draws it.
double BeamAtPlateEnd(int GunPos, int EFieldPos, int BFieldPos) {
  const TThomsonSettings S = ThomsonSettings(GunPos, EFieldPos, BFieldPos);
  const TBeamPath P = ComputeBeamPath(ThomsonPlates, S.V, S.B, S.E);
  const TPoint Last = P.Points.back();
  return Last.Y + (ThomsonPlates.Right - Last.X) * P.DY / P.DX;
}

TEST(PageFacts, ThomsonGridIsMeasuredInTheTubesOwnScale) {
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "The plates are 5 cm long and 3.3 cm apart");
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "squares of 0.83 cm: six along the plates and four across");
  // The grid as drawn: silver lines between the plates.
  TBitmap Pic(ThomsonPicWidth, ThomsonPicHeight);
  DrawThomsonTube(Pic.Canvas(), 0, 0, 0);
  const TColor Silver = 0x00C0C0C0;
  std::vector<int> Columns, Rows;
  for (int X = ThomsonPlates.Left; X <= ThomsonPlates.Right; ++X)
    if (Pic.Canvas().Pixels(X, 140) == Silver && Pic.Canvas().Pixels(X, 170) == Silver)
      Columns.push_back(X);
  for (int Y = ThomsonPlates.Top; Y < ThomsonPlates.Bottom; ++Y)
    if (Pic.Canvas().Pixels(160, Y) == Silver && Pic.Canvas().Pixels(290, Y) == Silver)
      Rows.push_back(Y);
  ASSERT_EQ(Columns.size(), 7u); // six squares along
  ASSERT_EQ(Rows.size(), 4u);    // four across (the last line lies under the lower plate)
  const double Square = Columns[1] - Columns[0];
  EXPECT_EQ(Rows[1] - Rows[0], Square); // squares, not oblongs
  // The plates' 5 cm length sets the scale for both directions.
  const double PixelsPerCm = (ThomsonPlates.Right - ThomsonPlates.Left) / 5.0;
  EXPECT_NEAR(Square / PixelsPerCm, 0.83, 0.005);
  EXPECT_NEAR((ThomsonPlates.Bottom - ThomsonPlates.Top) / PixelsPerCm, 3.3, 0.05);
}

TEST(PageFacts, ThomsonWorkedExampleComesOutOfTheScreen) {
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "leaves the plates exactly one square below the centre line: "
                                   "this happens at about 0.31 mT");
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "with the gun at 400 V: the beam now needs about 0.44 mT");
  const double Centre = (ThomsonPlates.Top + ThomsonPlates.Bottom) / 2.0, Square = 25;
  // Gun 200 V (position 20), no electric field, 0.31 mT (position 310); then 400 V, 0.44 mT.
  EXPECT_NEAR(BeamAtPlateEnd(20, 0, 310) - Centre, Square, 0.5);
  EXPECT_NEAR(BeamAtPlateEnd(40, 0, 440) - Centre, Square, 0.5);
  // The reader's arithmetic, each step from the figures the page prints before it: one
  // square in the tube's scale, the radius, then e/m.
  const double PixelsPerCm = (ThomsonPlates.Right - ThomsonPlates.Left) / 5.0;
  const std::string Y = Format("%1.3f", Square / PixelsPerCm);
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "one square, y = 5/6 cm = " + Y + " cm");
  const double L = 5.0, YCm = std::stod(Y);
  const std::string R = Format("%1.1f", (L * L + YCm * YCm) / (2 * YCm));
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "(L2 + y2) / 2y = " + R + " cm");
  const std::string RMetres = Format("%1.3f", std::stod(R) / 100);
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "B = 3.1 &middot; 10-4 T and r = " + RMetres + " m");
  const double Em = 2 * 200 / (3.1e-4 * 3.1e-4 * std::stod(RMetres) * std::stod(RMetres));
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "= 2V/B2r2 = " + Format("%1.2f", Em / 1e11) + " &middot; 10");
  // And it lands within 1 % of the e/m the program's electrons have.
  EXPECT_NEAR(Em / ElectronEm, 1, 0.01);
}

TEST(PageFacts, ThomsonBalanceIsNearTheFieldThePageNames) {
  EXPECT_PAGE_SAYS("THOMPSON.HTM", "It should be near 0.24 mT");
  // 200 V and 2 kV/m: the beam is straight where B = E / v.
  EXPECT_NEAR(BeamAtPlateEnd(20, 20, 238) - 155, 0, 0.5);
  const TThomsonSettings S = ThomsonSettings(20, 20, 0);
  EXPECT_NEAR(S.E / S.V * 1000, 0.24, 0.005);
}

// ---------------------------------------------------------------- alpha particles

// The direction in which the particle leaves the lattice picture, in degrees from its
// straight line on (0 = undeflected, 180 = thrown straight back; the sign says which side).
double LatticeDeflection(int YPos) {
  TAlphaState S;
  S.X = AlphaStartX;
  S.Y = YPos / 100.0;
  S.VX = AlphaStartVX;
  const TLatticeLayout L;
  for (int Frame = 0; Frame < 100000; ++Frame) {
    TAlphaState Next = S;
    AdvanceAlphaFrame(Next);
    const TPoint Q = L.ToScreen(Next.X, Next.Y);
    if (Q.X < -5 || Q.X >= L.Width() + 5 || Q.Y < -5 || Q.Y >= L.Height() + 5) break;
    S = Next;
  }
  return std::atan2(S.VY, -S.VX) * 180 / M_PI;
}

TEST(PageFacts, AlphaLatticeExercisesGiveWhatThePageSays) {
  EXPECT_PAGE_SAYS("ALPHA2.HTM", "neighbouring nuclei in a column are 100 apart on this scale");
  EXPECT_DOUBLE_EQ(LatticeNuclei[5].Y - LatticeNuclei[6].Y, 100 / 100.0); // (0, 1) and (0, 0)
  // Fired along the centre line the particle comes straight back.
  EXPECT_PAGE_SAYS("ALPHA2.HTM", "Fire along the centre line (position 0)");
  EXPECT_NEAR(std::fabs(LatticeDeflection(0)), 180, 0.5);
  // Two starts a unit apart, in line with a nucleus, are thrown to opposite sides.
  EXPECT_PAGE_SAYS("ALPHA2.HTM", "try 49 and 50");
  const double A = LatticeDeflection(49), B = LatticeDeflection(50);
  EXPECT_GT(std::fabs(A), 90);
  EXPECT_GT(std::fabs(B), 90);
  EXPECT_LT(A * B, 0);
  // Evenly spread starts: large turns are rare.
  EXPECT_PAGE_SAYS("ALPHA2.HTM", "every 20 from -100 to 100");
  int Large = 0;
  for (int YPos = -100; YPos <= 100; YPos += 20) Large += std::fabs(LatticeDeflection(YPos)) > 90;
  EXPECT_GE(Large, 1);
  EXPECT_LE(Large, 2);
}

TEST(PageFacts, RutherfordAngleFollowsTheFormulaWithTheDottedCircle) {
  EXPECT_PAGE_SAYS("ALPHA.HTM", "tan(&egrave;/2) = d / 2b");
  EXPECT_PAGE_SAYS("ALPHA.HTM", "125 units of the scale divided by the energy in MeV");
  // The scale beside the picture has 2 pixels a unit; the dotted circle's radius (2A
  // pixels) is A units, with A = Round(125 / energy).
  for (int Energy : {5, 7, 10})
    for (int BPixels : {10, 40, 100}) {
      const int A = Round(125.0 / Energy);
      const double D = A, Bunits = BPixels / 2.0;
      const double Theta = ScatteringAngle(BPixels, A) * M_PI / 180;
      EXPECT_NEAR(std::tan(Theta / 2), D / (2 * Bunits), 1e-9) << Energy << " MeV, " << BPixels;
    }
}

// ---------------------------------------------------------------- electrons

TEST(PageFacts, ElectricDeflectionWorkedExampleIsWhereTheSpotLands) {
  EXPECT_PAGE_SAYS("EDEFLECT.HTM", "the plates are 5 cm long and end 8 cm before the screen");
  EXPECT_PAGE_SAYS("EDEFLECT.HTM", "(2.5 + 8) / 2.5 = 4.2");
  EXPECT_PAGE_SAYS("EDEFLECT.HTM",
                   "y = 0.78 cm at the end of the plates, and the spot moves 3.3 cm");
  EXPECT_PAGE_SAYS("EDEFLECT.HTM", "plate separation (1 to 10 cm)");
  // The page's plates: 60..160 across, 150 -+ g; its scale has 20 pixels a centimetre.
  const double PixelsPerCm = 20;
  const int G = 20; // a 2 cm gap
  const TRect Plates(60, 150 - G, 160, 150 + G);
  EXPECT_EQ((Plates.Right - Plates.Left) / PixelsPerCm, 5);
  EXPECT_EQ((ScreenRect.Left - Plates.Right) / PixelsPerCm, 8);
  EXPECT_EQ((Plates.Bottom - Plates.Top) / PixelsPerCm, 2);
  // 2 kV on the gun (200), 0.5 kV on the plates (50).
  const TScreenHit Hit = ElectricScreenHit(200, 50, Plates);
  ASSERT_TRUE(Hit.Reaches);
  EXPECT_NEAR(std::fabs(Hit.Deflection), 3.3, 0.05);
  const double YExit = 0.5 * 5 * 5 / (4 * 2 * 2.0); // Vp x^2 / 4 d Va
  EXPECT_NEAR(YExit, 0.78, 0.005);
  EXPECT_NEAR(std::fabs(Hit.Deflection) / YExit, 4.2, 0.001);
}

TEST(PageFacts, MagneticDeflectionRadiusOnTheRuler) {
  EXPECT_PAGE_SAYS("BDEFLECT.HTM", "of 1 kV and a field of 5 mT. The formula gives r = 2.1 cm");
  // The ruler has a tick every 3 pixels for each millimetre. Gun 1 kV (100), 5 mT (500).
  const double PixelsPerCm = 30;
  EXPECT_NEAR(MagneticRadius(100, 500) / PixelsPerCm, 2.1, 0.05);
  EXPECT_NEAR(std::sqrt(2 * 9.11e-31 * 1000 / 1.6e-19) / 5e-3 * 100, 2.1, 0.05);
  // Four times the voltage doubles it.
  EXPECT_NEAR(double(MagneticRadius(400, 500)) / MagneticRadius(100, 500), 2, 0.02);
}

TEST(PageFacts, HelixIsDrawnAtThreePixelsAMillimetre) {
  EXPECT_PAGE_SAYS("HELIX.HTM",
                   "3 pixels to the millimetre; the cube of field is about 6.7 cm wide");
  EXPECT_PAGE_SAYS("HELIX.HTM", "The view tilts at most 75&deg; either way");
  // 0.25 kV (25), 5 mT (500), 80 degrees: r = m v sin 80 / (e B).
  const THelixPath P = ComputeHelix(25, 500, 80, false);
  const double Metres = 9.11e-31 * P.Speed * std::sin(80 * M_PI / 180) / (1.6e-19 * 5e-3);
  EXPECT_NEAR(P.Radius / (Metres * 1000), 3, 0.01);
}

// ---------------------------------------------------------------- field lines

// The slots of charge I (k * 30 degrees from +x, clockwise on the screen) from which no
// stored line starts: the line traced from there ran into a neutral point and was dropped.
std::vector<int> SlotsWithoutLine(const TFieldPlot &F, size_t I) {
  const TFieldCharge &C = F.Charges[I];
  std::vector<int> Lost;
  for (int K = 0; K < 12; ++K) {
    const TPoint Start(Round(C.X + std::cos(K * M_PI / 6) * (F.GridSize / 2)),
                       Round(C.Y + std::sin(K * M_PI / 6) * (F.GridSize / 2)));
    if (std::none_of(F.Lines.begin(), F.Lines.end(),
                     [&](const TPointArray &L) { return L.front() == Start; }))
      Lost.push_back(K);
  }
  return Lost;
}

TEST(PageFacts, FieldLinesOfTheEqualChargesAndTheirNeutralPoint) {
  EXPECT_PAGE_SAYS("EFIELD.HTM", "the two equal charges send out 11 lines each, none of them "
                                 "along the axis into the point marked n, and the four equal "
                                 "charges 10 each, none of them towards the centre");
  EXPECT_PAGE_SAYS("EFIELD.HTM", "Field strength is minus the potential gradient");
  const int G = 16; // the page's zoom at 100 %
  struct TPreset {
    std::vector<TPoint> Squares; // where the link puts its +1 charges, in grid squares
    std::vector<std::vector<int>> Lost;
  };
  const TPreset Presets[] = {
      {{{17, 20}, {23, 20}}, {{0}, {6}}}, // each loses the slot facing the other
      // Each loses the two slots either side of the diagonal to the centre.
      {{{17, 17}, {23, 17}, {17, 23}, {23, 23}}, {{1, 2}, {4, 5}, {10, 11}, {7, 8}}},
  };
  for (const TPreset &P : Presets) {
    TFieldPlot F(G);
    for (TPoint S : P.Squares) {
      int X = S.X * G, Y = S.Y * G;
      F.AddCharge(X, Y, 1);
    }
    TBitmap Pic(F.Width + 1, F.Height + 1);
    F.PlotFieldLines(Pic.Canvas());
    ASSERT_EQ(F.NeutralPoints.size(), 1u);
    EXPECT_EQ(F.NeutralPoints[0], TPoint(20 * G, 20 * G));
    size_t Shown = 0;
    for (size_t I = 0; I < P.Squares.size(); ++I) {
      EXPECT_EQ(SlotsWithoutLine(F, I), P.Lost[I]) << P.Squares.size() << " charges, " << I;
      Shown += 12 - P.Lost[I].size();
    }
    EXPECT_EQ(F.Lines.size(), Shown);
    // E = -dV/dr: every line runs downhill, the potential falling at each step.
    for (const TPointArray &L : F.Lines)
      for (size_t K = 1; K < L.size(); ++K)
        ASSERT_LT(F.PotentialAt(L[K].X, L[K].Y), F.PotentialAt(L[K - 1].X, L[K - 1].Y));
  }
}

// Lines whose first point is one of charge I's twelve starting points.
int LinesFrom(const TFieldPlot &F, size_t I) { return 12 - int(SlotsWithoutLine(F, I).size()); }

TEST(PageFacts, FieldLinesStartFromTheKindThereAreMoreOf) {
  EXPECT_PAGE_SAYS("EFIELD.HTM", "The plot starts twelve lines from every charge of the kind there "
                                 "are more of: it counts the charges and does not add up their "
                                 "sizes, and with as many positive as negative charges it starts "
                                 "from the positive ones. Each charge of the other kind then sends "
                                 "one line from each of its twelve starting points that no line "
                                 "has reached.");
  EXPECT_PAGE_SAYS("EFIELD.HTM", "with +5 between two -1 charges, each -1 starts twelve lines and "
                                 "the +5 only two of its own. A line that runs into a neutral "
                                 "point is not drawn");
  const int G = 16;
  auto Plot = [&](std::vector<std::pair<TPoint, int>> Charges) {
    auto F = std::make_unique<TFieldPlot>(G);
    for (auto [Square, Value] : Charges) {
      int X = Square.X * G, Y = Square.Y * G;
      F->AddCharge(X, Y, Value);
    }
    TBitmap Pic(F->Width + 1, F->Height + 1);
    F->PlotFieldLines(Pic.Canvas());
    return F;
  };
  // Two -1 against one +5: the negative charges, more in number, go first (their lines are
  // traced against the field) though the +5 outweighs them.
  const auto Three = Plot({{{17, 20}, -1}, {{20, 20}, 5}, {{23, 20}, -1}});
  ASSERT_EQ(Three->LineSigns.size(), Three->Lines.size());
  EXPECT_EQ(Three->LineSigns.front(), -1);
  // Twelve started from each -1; the one pointing away from the +5 ran into the neutral
  // point beyond it and is not drawn.
  EXPECT_EQ(SlotsWithoutLine(*Three, 0), std::vector<int>{6});
  EXPECT_EQ(SlotsWithoutLine(*Three, 2), std::vector<int>{0});
  EXPECT_EQ(Three->NeutralPoints.size(), 2u);
  EXPECT_EQ(LinesFrom(*Three, 1), 2);
  EXPECT_EQ(std::count(Three->LineSigns.begin(), Three->LineSigns.end(), -1), 22);
  // One of each: a tie, so the +1 goes first, whatever the size of the -5.
  const auto Two = Plot({{{17, 20}, 1}, {{23, 20}, -5}});
  EXPECT_EQ(Two->LineSigns.front(), 1);
  EXPECT_EQ(Two->Lines.front().front(), TPoint(17 * G + G / 2, 20 * G));
  EXPECT_EQ(std::count(Two->LineSigns.begin(), Two->LineSigns.end(), 1), LinesFrom(*Two, 0));
}

// ---------------------------------------------------------------- oil drops

TEST(PageFacts, MillikanBalancingVoltagesAndScale) {
  EXPECT_PAGE_SAYS("MILLIKAN.HTM",
                   "about 2.4 kV balances a drop with one electron, 1.2 kV one with two");
  for (int N : {1, 2}) {
    const double Balance = DropWeight * 0.01 / (N * 1.6e-19); // plates 1 cm apart
    EXPECT_NEAR(Balance / 1000, 2.4 / N, 0.05) << N;
    EXPECT_GT(DropSpeed(N, int(Balance) - 10), 0) << N; // still falls
    EXPECT_LT(DropSpeed(N, int(Balance) + 10), 0) << N; // rises
  }
  // The graticule as drawn, and the fall timed against it: one tick of DropSpeed is a second
  // of the experiment, so at 1 mm a line the speed matches Stokes' law, 2 a^2 rho g / 9 eta.
  EXPECT_PAGE_SAYS("MILLIKAN.HTM", "with the lines of its scale 1 mm apart");
  TOilDropExpt Expt(7);
  for (TOilDrop &D : Expt.Drops) D.X = D.Y = -100; // out of sight: only the scale shows
  TBitmap Pic(MillikanPicSize, MillikanPicSize);
  Expt.DrawMillikanView(Pic.Canvas());
  std::vector<int> Lines;
  for (int X = ViewRect.Left + 1; X < ViewRect.Right; ++X)
    if (Pic.Canvas().Pixels(X, 125) == clWhite) Lines.push_back(X);
  ASSERT_GE(Lines.size(), 5u);
  const int Pitch = Lines[1] - Lines[0];
  const double MmPerSecond = DropSpeed(0, 0) / Pitch;
  const double Stokes = 2 * 1.057e-6 * 1.057e-6 * 800 * 9.81 / (9 * 1.8e-5) * 1000;
  EXPECT_NEAR(MmPerSecond / Stokes, 1, 0.01);
}

TEST(PageFacts, MillikanDropsInSight) {
  EXPECT_PAGE_SAYS("MILLIKAN.HTM", "There are 25 drops, in five rows of five");
  EXPECT_PAGE_SAYS("MILLIKAN.HTM", "usually 21 to 23 are in sight");
  EXPECT_EQ(OilDropCount, 25);
  // A drop shows when any of it lies inside the round field (radius 105, drops radius 5).
  const double Cx = (ViewRect.Left + ViewRect.Right) / 2.0,
               Cy = (ViewRect.Top + ViewRect.Bottom) / 2.0;
  int Usual = 0, Fewest = OilDropCount;
  const int Seeds = 400;
  for (uint32_t Seed = 1; Seed <= Seeds; ++Seed) {
    const TOilDropExpt Expt(Seed);
    int InSight = 0;
    for (const TOilDrop &D : Expt.Drops) InSight += std::hypot(D.X - Cx, D.Y - Cy) < 110;
    Usual += InSight >= 21 && InSight <= 23;
    Fewest = std::min(Fewest, InSight);
  }
  EXPECT_GT(Usual, Seeds * 3 / 4);
  EXPECT_GE(Fewest, 18);
}

// ---------------------------------------------------------------- orbits and the balance

// Time for the planet to come round to its start again, in model units.
double OrbitPeriod(double X0, double VY0, double *Closest = nullptr) {
  TPlanetOrbit O;
  EXPECT_TRUE(O.Start(X0, 0, 0, VY0));
  double Closest2 = X0 * X0;
  bool Below = false;
  while (O.Steps < 100000) {
    const double PrevY = O.Y;
    EXPECT_TRUE(O.Step());
    Closest2 = std::min(Closest2, O.X * O.X + O.Y * O.Y);
    if (O.Y < 0) Below = true;
    if (Below && PrevY < 0 && O.Y >= 0 && O.X > 0) break; // back across the start line
  }
  if (Closest) *Closest = std::sqrt(Closest2);
  return O.Steps * TPlanetOrbit::Dt;
}

TEST(PageFacts, OrbitPeriodsAndTheEllipse) {
  EXPECT_PAGE_SAYS("ORBIT.HTM", "one orbit takes 2&eth; = 6.28 time units");
  const double T1 = OrbitPeriod(1, 1);
  EXPECT_NEAR(T1, 6.28, 0.01);
  EXPECT_PAGE_SAYS("ORBIT.HTM", "its period should be about 23/2 = 2.83 times as long, some "
                                "15 s. The model gives a shade more, 2.86");
  // 0.71 is the scroll bar's nearest to the circular speed 0.707: a slightly wider orbit.
  const double T2 = OrbitPeriod(2, 0.71);
  EXPECT_NEAR(T2 / T1, 2.86, 0.005);
  // On the watch: frames at the pacer's normal rate, each OrbitRedrawSteps steps of the model.
  TPlanetOrbit Run;
  int Frames = 0;
  TBitmap Pic(OrbitPicSize, OrbitPicSize);
  RunOrbit(
      Pic.Canvas(), [] { return TOrbitView(); }, 1, 0, 0, 1, [&] { return ++Frames < 10; }, &Run);
  EXPECT_EQ(Run.Steps, 10 * OrbitRedrawSteps);
  const double PerFrame = OrbitRedrawSteps * TPlanetOrbit::Dt;
  const double UnitsPerSecond = TFramePacer::NormalFramesPerSecond * PerFrame;
  EXPECT_PAGE_SAYS("ORBIT.HTM",
                   Format("The animation shows %d pictures a second and each moves "
                          "the model on by %1.2f of its time units, so one second on "
                          "the watch is %1.1f time units",
                          Round(TFramePacer::NormalFramesPerSecond), PerFrame, UnitsPerSecond));
  EXPECT_PAGE_SAYS("ORBIT.HTM", Format("Time ten orbits with a watch: they take about %d s, %1.1f "
                                       "s each",
                                       Round(10 * T1 / UnitsPerSecond), T1 / UnitsPerSecond));
  EXPECT_PAGE_SAYS("ORBIT.HTM",
                   Format("6.28/%1.1f = %1.1f s", UnitsPerSecond, T1 / UnitsPerSecond));
  EXPECT_NEAR(T2 / UnitsPerSecond, 15, 0.5);
  EXPECT_PAGE_SAYS("ORBIT.HTM", "about a third of a unit from its centre");
  double Closest = 0;
  OrbitPeriod(1, 0.7, &Closest);
  EXPECT_NEAR(Closest, 1 / 3.0, 0.03);
  // Falling onto the Sun ends the run.
  EXPECT_PAGE_SAYS("ORBIT.HTM", "a planet that falls onto the Sun's disc stops there");
  TPlanetOrbit Fall;
  ASSERT_TRUE(Fall.Start(1, 0, 0, 0));
  while (Fall.Steps < 10000 && Fall.Step()) {}
  EXPECT_LT(Fall.Steps, 10000);
  EXPECT_LE(std::hypot(Fall.X, Fall.Y), TPlanetOrbit::SunRadius + 0.05);
}

TEST(PageFacts, OrbitVelocityIsABlackLineWithAGreenHead) {
  EXPECT_PAGE_SAYS("ORBIT.HTM", "The black line from the planet, with a small green arrow head at "
                                "its end, shows the velocity: a speed of 1 draws it one grid "
                                "square long");
  EXPECT_PAGE_SAYS("Help/2200.htm", "its starting velocity, shown by the black line from the "
                                    "planet, which ends in a small green arrow head");
  // The start settings: planet at (1, 0), velocity (0, 1); the sun in the middle, 100 pixels
  // a unit, so the planet sits on grid lines at (300, 200).
  TBitmap Pic(OrbitPicSize, OrbitPicSize);
  const TOrbitView View;
  DrawOrbitSetup(Pic.Canvas(), View, 100, 0, 0, 100);
  const TCanvas &C = Pic.Canvas();
  const int X = 300, Y = 200, Square = View.Scale;
  EXPECT_EQ(C.Pixels(X, Y), clRed);
  EXPECT_EQ(C.Pixels(X - Square / 2, Y - Square), clSilver); // the grid row a square up
  // Black from the planet's disc up to the grid row one square above, then the head.
  int Top = Y;
  while (Top > 0 && C.Pixels(X, Top - 1) != clLime) --Top;
  for (int Row = Y - 15; Row > Top; --Row) ASSERT_EQ(C.Pixels(X, Row), clBlack) << Row;
  EXPECT_EQ(Top, Y - Square); // the line's end, under the head's black base
  // The head: green, small beside the square, its tip pointing along the velocity.
  int Green = 0, Highest = Y;
  for (int Row = 0; Row < Y; ++Row)
    for (int Col = X - 10; Col <= X + 10; ++Col)
      if (C.Pixels(Col, Row) == clLime) ++Green, Highest = std::min(Highest, Row);
  EXPECT_GT(Green, 10);
  EXPECT_LT(Green, Square * Square / 100);
  EXPECT_LT(Highest, Y - Square);
}

TEST(PageFacts, OrbitEscapesFromTheSettingThePageNames) {
  EXPECT_PAGE_SAYS("ORBIT.HTM", "Increase Vy to 1.42 or more: the planet escapes");
  EXPECT_PAGE_SAYS("ORBIT.HTM", "it out to about 167 units before it turns back. It gets there "
                                "after some 385 times as long as the circle takes, half the "
                                "period of the ellipse");
  // 1.41 is still bound: the planet goes out, turns back at the far end and comes back
  // across its start line. Times in circle periods (2 pi).
  TPlanetOrbit Bound;
  ASSERT_TRUE(Bound.Start(1, 0, 0, 1.41));
  EXPECT_LT(Bound.Energy(), 0);
  double Farthest = 0, TurnBack = 0;
  bool Out = false;
  while (Bound.Steps < 6000000) {
    const double PrevY = Bound.Y;
    ASSERT_TRUE(Bound.Step());
    const double R = std::hypot(Bound.X, Bound.Y);
    if (R > Farthest) {
      Farthest = R;
      TurnBack = Bound.Steps * TPlanetOrbit::Dt / (2 * M_PI);
    }
    Out = Out || Bound.Y < 0;
    if (Out && PrevY < 0 && Bound.Y >= 0 && Bound.X > 0) break;
  }
  EXPECT_NEAR(Farthest, 167, 0.5);
  EXPECT_NEAR(TurnBack, 385, 1);
  EXPECT_NEAR(Bound.Steps * TPlanetOrbit::Dt / (2 * M_PI), 2 * 385, 2);
  TPlanetOrbit Free;
  ASSERT_TRUE(Free.Start(1, 0, 0, 1.42));
  EXPECT_GT(Free.Energy(), 0);
}

// Closest and farthest approach of the first two bodies over Time model units.
std::pair<double, double> BodiesApproach(std::vector<TBody> Bodies, double Time) {
  double Near = 1e9, Far = 0;
  EXPECT_TRUE(StartBodies(Bodies));
  for (int N = 0; N < Time / BodiesDt; ++N) {
    EXPECT_TRUE(StepBodies(Bodies));
    const double D = std::hypot(Bodies[0].x - Bodies[1].x, Bodies[0].y - Bodies[1].y);
    Near = std::min(Near, D);
    Far = std::max(Far, D);
  }
  return {Near, Far};
}

TEST(PageFacts, BodyOrbitsTheHeavyOneAtTheSpeedThePageGives) {
  EXPECT_PAGE_SAYS("ORBIT2.HTM", "(10/3)&frac12; = 1.8: set its Vy to -1.8");
  // Mass 10 at rest at the origin, 0.1 at (-3, 0). At the table's -0.288 the light body
  // falls almost onto the heavy one; at -1.8 it keeps near 3 for several orbits.
  const auto [DiveNear, DiveFar] = BodiesApproach({{0, 0, 0, 0, 10}, {-3, 0, 0, -0.288, 0.1}}, 30);
  EXPECT_LT(DiveNear, 0.1);
  const auto [Near, Far] = BodiesApproach({{0, 0, 0, 0, 10}, {-3, 0, 0, -1.8, 0.1}}, 60);
  EXPECT_GT(Near, 2.7);
  EXPECT_LT(Far, 3.01);
  EXPECT_NEAR(std::sqrt(10 / 3.0), 1.8, 0.05);
}

TEST(PageFacts, ProjectileDotsCountTheFlightTime) {
  EXPECT_PAGE_SAYS("PROJECTILE.HTM", "Set the height and the drag to 0, the speed to 10 m/s and "
                                     "the angle to 60&deg;.");
  EXPECT_PAGE_SAYS("PROJECTILE.HTM", "which gives 1.77 s: you should count 18 dots.");
  // The speed bar's right end is 10 m/s; the other two bars are at their left ends.
  const std::vector<TPathPoint> Dots = PlotDragPath(60, 10, 0, 0);
  ASSERT_EQ(Dots.size(), 18u);
  const double Vy = 10 * std::sin(60 * M_PI / 180), T = 2 * Vy / 9.81;
  EXPECT_NEAR(T, 1.77, 0.005);
  EXPECT_NEAR(IdealFlightTime(60, 10, 0), T, 1e-4);
  EXPECT_GT(T, 1.7); // between n - 1 and n tenths
  EXPECT_LT(T, 1.8);
  for (size_t I = 0; I < Dots.size(); ++I) { // on the green line, a tenth of a second apart
    const double t = 0.1 * double(I);
    EXPECT_NEAR(Dots[I].Y, Vy * t - 4.905 * t * t, 1e-3) << I;
  }
}

TEST(PageFacts, ProjectileGoesFurthestBelow45FromAHeight) {
  EXPECT_PAGE_SAYS("PROJECTILE.HTM", "launched at 10 m/s from 10 m up, the projectile goes "
                                     "furthest at 30&deg; (17.5 m, against 16.4 m at 45&deg;)");
  // Where the green line lands, for every setting of the angle bar.
  int Best = 0;
  float Farthest = 0;
  for (int Angle = 0; Angle <= 90; ++Angle) {
    const float Range = PlotIdealPath(Angle, 10, 10).back().X;
    if (Range > Farthest) Best = Angle, Farthest = Range;
  }
  EXPECT_EQ(Best, 30);
  EXPECT_NEAR(Farthest, 17.5, 0.05);
  EXPECT_NEAR(PlotIdealPath(45, 10, 10).back().X, 16.4, 0.05);
}

TEST(PageFacts, SpectrometerRadiusAsThePageWritesIt) {
  EXPECT_PAGE_SAYS("MASS_SPECT.HTM", "r = (m &middot; exp(s/1000))&frac12; pixels");
  for (int Mass : {1, 35, 190})
    for (int S : {4500, 7000, 10500})
      EXPECT_EQ(TMassSpectrometer::PathRadius(Mass, S),
                Round(std::sqrt(Mass * std::exp(S / 1000.0))));
  // The scroll bar runs from 4500 to 10500.
  EXPECT_PAGE_SAYS("MASS_SPECT.HTM",
                   "sweeps the detected mass smoothly from about 250 down to below 1");
  EXPECT_NEAR(TMassSpectrometer::DetectedMass(4500), 250, 0.5);
  EXPECT_LT(TMassSpectrometer::DetectedMass(10500), 1);
}

TEST(PageFacts, InductionCoilTurnsAsDrawn) {
  EXPECT_PAGE_SAYS("LENZ.HTM", "the picture draws 2n + 1 turns, so the coil has 3 turns at the "
                               "bar's left end and 61 at its right");
  for (auto [Setting, Turns] : {std::pair{1, 3}, {30, 61}}) {
    TBitmap Pic(80, 430);
    DrawLenzApparatus(Pic.Canvas(), Setting, 199); // the magnet far below the coil
    int Drawn = 0;
    for (int Y = 0; Y < 430; ++Y) Drawn += Pic.Canvas().Pixels(40, Y) == clBlue;
    EXPECT_EQ(Drawn, Turns) << Setting;
  }
}

TEST(PageFacts, MillikanTableDividesByTheCharge) {
  const std::string Bytes = ReadFileString(std::string(VORNELLE_SOURCE_DIR) + "/HTML/MILLIKAN.HTM");
  for (const char *Q : {"3.22", "4.79", "1.61", "6.43", "4.82"}) {
    const std::string Row =
        std::string("<TD>") + Q + "</TD><TD>" + Format("%1.2f", std::stod(Q) / 1.60) + "</TD>";
    EXPECT_NE(Bytes.find(Row), std::string::npos) << Row;
  }
}

TEST(PageFacts, CurrentBalanceReading) {
  EXPECT_PAGE_SAYS("MOTOR1.HTM", "0.013 N for 2 A at right angles");
  TBitmap Pic(300, 400);
  EXPECT_EQ(DrawBil(Pic.Canvas(), 0, 0, 2.0).Reading, "0.013");
  EXPECT_NEAR(BilForce(0, 2.0), 0.0065 * 2, 1e-12);
  // The labelled angle between wire and field is 90 - rotation; the force goes as its sine.
  EXPECT_NEAR(BilForce(60, 2.0), 0.013 * std::sin(30 * M_PI / 180), 1e-9);
  EXPECT_NEAR(BilForce(180, 2.0), -0.013, 1e-9); // turned right round: the force reverses
}

} // namespace
