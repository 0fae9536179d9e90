// The electric field page's clicks in the program's own main window (run it under
// xvfb-run): each preset link, zoom item, contour resolution, "plot E" and "plot V" is
// timed from the handler the window calls to the picture on the screen (the handler has
// returned, nothing drawn waits for the screen, and the picture box has been painted),
// against the same engine work on an offscreen bitmap with no message pump; with the
// number of times the picture reached the screen while the plot ran. Then how soon
// "abort", clicked while a plot runs, ends it: "plot V" on the field page and the coil's
// field lines, from the moment the click is queued to the return of the loop.
// Medians (and the best) of several runs, the first argument, 7 by default: the machine
// is shared. On some processors the toolkit's drawing leaves the vector unit in a state
// that slows the engine's arithmetic after it until a library call clears it; the pump's
// dispatches often do, so a plot can take less time in the window than offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/field_frm.h"
#include "app/pages/coil_page.h"
#include "app/pages/field_page.h"
#include "app/program_main.h"
#include "event_loop.h"
#include "median.h"
#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/paint_box.h"
#include "sim/field_plot.h"
#include "sim/shared_constants.h"
#include "sim/solenoid.h"
#include "stop_latency.h"
#include "widgets/speed_button.h"

namespace {

using Clock = std::chrono::steady_clock;

// Watches the paint events of a picture box: a paint that comes when nothing drawn waits
// to be handed to the screen (and no repaint of the picture is pending) shows it all.
class TPaintWatch : public QObject {
public:
  explicit TPaintWatch(TPaintBox &ABox) : Box(ABox) { Box.installEventFilter(this); }
  TPaintBox &Box;
  bool ShowsAll = false;
  int DuringLoops = 0; // paints while a loop ran: the picture grew on the screen

protected:
  bool eventFilter(QObject *, QEvent *E) override {
    if (E->type() != QEvent::Paint) return false;
    ShowsAll = Box.DrawnRect().isEmpty() && !Box.PaintPending();
    if (LoopRunning()) ++DuringLoops;
    return false;
  }
};

// From the click to the picture on the screen: the handler runs (with its loop); then the
// event loop goes on until the box has been painted with nothing drawn left over.
double ClickToScreen(TPaintWatch &Watch, const std::function<void()> &Click) {
  TPaintBox &Box = Watch.Box;
  const auto T0 = Clock::now();
  Click();
  auto Clean = [&Box] { return Box.DrawnRect().isEmpty() && !Box.PaintPending(); };
  if (Clean()) {
    // Shown already: at most an update request is left to deliver.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return Ms(Clock::now() - T0);
  }
  Watch.ShowsAll = false;
  QElapsedTimer Guard;
  Guard.start();
  while (Guard.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!Clean()) Watch.ShowsAll = false;
    else if (Watch.ShowsAll) break;
  }
  return Ms(Clock::now() - T0);
}

struct TCharge {
  int X, Y, Value; // grid squares
};

std::map<std::string, std::vector<TCharge>> PresetCharges() {
  std::map<std::string, std::vector<TCharge>> P = {
      {"DIPOLE", {{17, 20, 1}, {23, 20, -1}}},
      {"NP1", {{17, 20, 1}, {23, 20, 1}}},
      {"NP2", {{17, 17, 1}, {23, 17, 1}, {17, 23, 1}, {23, 23, 1}}},
      {"PPLATE", {}}};
  for (int K = -5; K <= 5; ++K) {
    P["PPLATE"].push_back({18, 20 + K, 1});
    P["PPLATE"].push_back({22, 20 + K, -1});
  }
  return P;
}

// The engine work of each click on a bitmap, with no message pump: the yardstick.
struct TOffscreen {
  TFieldPlot Plot{16};
  std::unique_ptr<TBitmap> Bitmap;
  TOffscreen() {
    Plot.ShowGrid = true;
    Fit();
  }
  void Fit() {
    const TRect B = Plot.GetBounds();
    if (!Bitmap || Bitmap->Width() != B.Width())
      Bitmap = std::make_unique<TBitmap>(B.Width(), B.Height());
  }
  TCanvas &Canvas() { return Bitmap->Canvas(); }
  double Preset(const std::vector<TCharge> &Charges) {
    const auto T0 = Clock::now();
    Plot.Clear(0);
    Plot.Draw(Canvas());
    for (const TCharge &C : Charges) {
      int X = C.X * Plot.GridSize, Y = C.Y * Plot.GridSize;
      Plot.AddCharge(X, Y, C.Value);
    }
    Plot.PlotFieldLines(Canvas());
    Plot.PlotEquipotentials(Canvas());
    return Ms(Clock::now() - T0);
  }
  double Zoom(int Grid) {
    const auto T0 = Clock::now();
    const int Mode = (Plot.LinesDrawn ? 1 : 0) + (Plot.ContoursDrawn ? 2 : 0);
    Plot.SetGridSize(Grid);
    Fit();
    Plot.DrawBackground(Canvas());
    if (Mode & 1) Plot.PlotFieldLines(Canvas());
    if (Mode & 2) Plot.PlotEquipotentials(Canvas());
    return Ms(Clock::now() - T0);
  }
  double Contours(int Levels) {
    const auto T0 = Clock::now();
    Plot.SetContourLevels(Levels);
    Plot.Clear(3);
    Plot.Draw(Canvas());
    Plot.PlotEquipotentials(Canvas());
    return Ms(Clock::now() - T0);
  }
  // "plot E" or "plot V", after what it draws was deleted.
  double Replot(bool Potential) {
    Plot.Clear(Potential ? 3 : 2);
    Plot.Draw(Canvas());
    const auto T0 = Clock::now();
    if (Potential) Plot.PlotEquipotentials(Canvas());
    else Plot.PlotFieldLines(Canvas());
    return Ms(Clock::now() - T0);
  }
};

struct TFigures {
  std::vector<double> Window, Offscreen, Paints;
};

void Run(TFieldFrm &Form, int Runs) {
  Form.DoTopicChange(Form.ElectricFieldItem);
  Settle(300);
  auto *Page = dynamic_cast<TFieldPage *>(Form.PageOfSheet(TSheet::Field));
  TPaintWatch Watch(*Page->FieldPic);
  TOffscreen Off;
  const auto Charges = PresetCharges();
  std::vector<std::string> Order;
  std::map<std::string, TFigures> Fig;
  // Both sides of a click, the window first in even runs and last in odd ones.
  int Run = 0;
  auto Note = [&](const std::string &Name, const std::function<double()> &Window,
                  const std::function<double()> &Offscreen) {
    if (!Fig.count(Name)) Order.push_back(Name);
    double W = 0, O = 0;
    const int Paints = Watch.DuringLoops;
    if (Run % 2 == 0) W = Window(), O = Offscreen();
    else O = Offscreen(), W = Window();
    Fig[Name].Window.push_back(W);
    Fig[Name].Offscreen.push_back(O);
    Fig[Name].Paints.push_back(Watch.DuringLoops - Paints);
  };
  auto Click = [&](const std::function<void()> &F) {
    const double T = ClickToScreen(Watch, F);
    Settle(30);
    return T;
  };
  auto Preset = [&](const std::string &Name) {
    bool Handled = false;
    return Click([&] { Form.ViewerHotSpotClick("\xA3" + Name, Handled); });
  };
  auto ZoomItem = [&](int Grid) {
    for (QAction *A : Page->FZoomPUM->actions())
      if (A->data().toInt() == Grid) return A;
    return static_cast<QAction *>(nullptr);
  };
  auto Zoom = [&](int Grid) { return Click([&] { ZoomItem(Grid)->trigger(); }); };
  QAction *Resolution[] = {Form.ContourLow1, Form.ContourMedium1, Form.ContourHigh1};
  auto Contours = [&](int Levels) {
    return Click([&] { Resolution[Levels / 10 - 1]->trigger(); });
  };
  // Back to 100 % and the low resolution, untimed, on both sides.
  auto Reset = [&] {
    if (Page->FieldPlot->GridSize != 16) Zoom(16);
    if (Page->FieldPlot->ContourLevels != 10) Contours(10);
    Off.Plot.SetGridSize(16);
    Off.Fit();
    Off.Plot.SetContourLevels(10);
  };

  for (Run = 0; Run < Runs; ++Run) {
    for (const char *Name : {"DIPOLE", "NP1", "NP2", "PPLATE"}) {
      Reset();
      Note(
          std::string("preset ") + Name, [&] { return Preset(Name); },
          [&] { return Off.Preset(Charges.at(Name)); });
    }
    // From the parallel plates at 100 %: each zoom item in turn.
    for (int Grid : {24, 20, 16, 12})
      Note(
          "zoom " + std::to_string(Grid * 100 / 16) + " % (plates)", [&] { return Zoom(Grid); },
          [&] { return Off.Zoom(Grid); });
    Reset();
    Preset("PPLATE");
    Off.Preset(Charges.at("PPLATE"));
    for (int Levels : {30, 20, 10})
      Note(
          std::string("contours ") +
              (Levels == 30   ? "high"
               : Levels == 20 ? "medium"
                              : "low") +
              " (plates)",
          [&] { return Contours(Levels); }, [&] { return Off.Contours(Levels); });
    // The buttons, on the plates: each plot after what it draws was deleted.
    for (bool Potential : {false, true})
      Note(
          Potential ? "plot V (plates)" : "plot E (plates)",
          [&] {
            if (Potential) Page->DeleteContoursClick();
            else Page->DeleteFieldLinesClick();
            Settle(30);
            return Click([&] { (Potential ? Page->VplotBtn : Page->FPlotBtn)->Click(); });
          },
          [&] { return Off.Replot(Potential); });
  }

  std::printf(
      "field page clicks, %d runs (ms): window (to the screen) and offscreen, median and best\n",
      Runs);
  std::printf("  %-28s %8s %8s %7s   %8s %8s %7s   %s\n", "", "window", "offscr.", "ratio",
              "window", "offscr.", "ratio", "paints while it runs");
  double Worst = 0, Slowest = 0;
  for (const std::string &Name : Order) {
    const TFigures &F = Fig[Name];
    const double W = Median(F.Window), O = Median(F.Offscreen);
    const double BW = *std::min_element(F.Window.begin(), F.Window.end());
    const double BO = *std::min_element(F.Offscreen.begin(), F.Offscreen.end());
    std::printf("  %-28s %8.1f %8.1f   x %.2f   %8.1f %8.1f   x %.2f   %4.0f\n", Name.c_str(), W, O,
                W / O, BW, BO, BW / BO, Median(F.Paints));
    Worst = std::max(Worst, W / O);
    Slowest = std::max(Slowest, W);
  }
  std::printf(
      "  medians: slowest click %.1f ms (goal: under 50), worst ratio x %.2f (goal: within 1.5)\n",
      Slowest, Worst);

  // "abort" during "plot V" of the plates at the high resolution (the longest pass).
  using stop_latency::TLatencies;
  Reset();
  Preset("PPLATE");
  Contours(30);
  TLatencies PlotV, Coil;
  TKitSpeedButton *Abort = Page->FAbortBtn;
  for (int R = 0; R < 3 * Runs; ++R) {
    Page->DeleteContoursClick();
    Settle(30);
    PlotV.Add(stop_latency::Measure(
        Abort, [Abort] { Abort->Click(); }, [&] { Page->VplotBtn->Click(); }, 2 + R % 7));
  }
  std::printf("from \"abort\" queued to the loop's return, %d tries each:\n", 3 * Runs);
  PlotV.Print("plot V (plates, high resolution)");

  // The coil's field lines, with as many turns as the scroll bar allows.
  Form.DoTopicChange(Form.MagneticFieldsItem);
  Settle(300);
  auto *CoilPage = dynamic_cast<TCoilPage *>(Form.PageOfSheet(TSheet::Mag));
  CoilPage->MTurnsHsb->setValue(CoilPage->MTurnsHsb->maximum());
  Settle(30);
  const auto T0 = Clock::now();
  CoilPage->MPlotBtn->Click();
  const double Whole = Ms(Clock::now() - T0);
  Settle(30);
  TKitSpeedButton *CoilAbort = CoilPage->MAbortBtn;
  for (int R = 0; R < 3 * Runs; ++R)
    Coil.Add(stop_latency::Measure(
        CoilAbort, [CoilAbort] { CoilAbort->Click(); }, [&] { CoilPage->MPlotBtn->Click(); },
        Whole * (0.1 + 0.1 * (R % 7))));
  Coil.Print("coil field lines");
  std::printf("  (the coil plot with %d turns takes %.1f ms whole)\n", CoilPage->MTurnsHsb->value(),
              Whole);
}

} // namespace

int main(int argc, char **argv) {
  QApplication App(argc, argv);
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
  TProgramHooks Hooks;
  // The text pages are copied beside the program, one folder up from the benchmarks.
  Hooks.ProgramDir = ProgramDir() + "../";
  bool Started = false;
  Hooks.FirstPaint = [&](TFieldFrm &Form) {
    if (Started) return;
    Started = true;
    QTimer::singleShot(200, [&Form, Runs] {
      Run(Form, Runs);
      // Leave without the close question.
      Form.hide();
      QCoreApplication::quit();
    });
  };
  return ProgramMain(Hooks);
}
