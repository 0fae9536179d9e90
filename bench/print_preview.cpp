// The text's print preview in the program's own main window (run it under xvfb-run), as
// File > "Print  topic.." opens it: for real topic pages, the time from the command to the
// preview on the screen (median and best of the runs, the first argument, 7 by default).
// Given a long page as well (second argument), how soon "Exit program?" answered Yes while
// its preview is being built ends the build, timed from the moment the answer is queued,
// a given time into the build (third argument; half the time of a whole build by default),
// to the return of the command; and whether anything of the preview reached the screen.
// "print_preview --growth [RUNS]": the same command on generated pages of about 1,000,
// 2,000, 4,000 and 8,000 printed pages (median of RUNS, 1 by default), with the time a page
// and how it grows with the page's length.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/field_frm.h"
#include "app/forms/print_preview_frm.h"
#include "event_loop.h"
#include "htmlview/metafile_printer.h"
#include "long_page.h"
#include "median.h"
#include "platform/application.h"
#include "platform/files.h"
#include "stop_latency.h"

namespace {

using Clock = std::chrono::steady_clock;

// Closes the preview as soon as it runs modally; tells when that was and its page count.
struct TPreviewWatch {
  QTimer Timer;
  Clock::time_point Shown{};
  int Pages = -1;
  TPreviewWatch() {
    Timer.setInterval(0);
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto *P = qobject_cast<TPrntPrevFrm *>(QApplication::activeModalWidget())) {
        Shown = Clock::now();
        Pages = P->PageCount();
        P->close();
      }
    });
    Timer.start();
  }
};

// The time from the command to the preview on the screen for the page at Path.
double PreviewMs(TFieldFrm &W, const std::string &Path, int &Pages) {
  W.Viewer->LoadFromFile(Path);
  Settle(100);
  TPreviewWatch Watch;
  const auto A = Clock::now();
  W.PrintTopic1->trigger();
  Pages = Watch.Pages;
  return Ms(Watch.Shown - A);
}

int Growth(const TFieldFrmOptions &O, int Runs) {
  const std::string Path = (std::filesystem::temp_directory_path() / "vornelle_long.htm").string();
  auto Write = [&Path](size_t Bytes) {
    std::ofstream(Path, std::ios::binary) << MakeLongPage(Bytes);
  };
  TFieldFrm W(O);
  W.show();
  Settle(200);
  // How many bytes of the generated page make one printed page.
  const size_t Probe = 2'000'000;
  Write(Probe);
  int Pages = 0;
  PreviewMs(W, Path, Pages);
  const double BytesPerPage = double(Probe) / std::max(1, Pages);
  std::printf("preview of a generated page, from the command to the preview on the screen "
              "(median of %d):\n",
              Runs);
  std::vector<double> Each;
  std::vector<int> Counts;
  for (int Target : {1000, 2000, 4000, 8000}) {
    Write(size_t(Target * BytesPerPage));
    std::vector<double> T;
    for (int R = 0; R < Runs; ++R) T.push_back(PreviewMs(W, Path, Pages));
    Each.push_back(Median(T));
    Counts.push_back(Pages);
    std::printf("  %6.1f MB %5d pages  %9.1f ms  %6.3f ms a page\n",
                double(std::filesystem::file_size(Path)) / 1e6, Pages, Each.back(),
                Each.back() / std::max(1, Pages));
  }
  for (size_t K = 1; K < Each.size(); ++K) {
    const double Exponent =
        std::log(Each[K] / Each[K - 1]) / std::log(double(Counts[K]) / Counts[K - 1]);
    std::printf("  %5d -> %5d pages: exponent %.2f\n", Counts[K - 1], Counts[K], Exponent);
  }
  // A page five times as long, at the growth seen from the shortest to the longest.
  const double Overall =
      std::log(Each.back() / Each.front()) / std::log(double(Counts.back()) / Counts.front());
  std::printf("  five times as long takes %.2f times as long (linear: 5)\n",
              std::pow(5.0, Overall));
  W.hide();
  std::filesystem::remove(Path);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  QApplication App(argc, argv);
  const bool GrowthMode = argc > 1 && std::string(argv[1]) == "--growth";
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string LongPage = argc > 2 ? argv[2] : "";
  SetMessageDlgHook([](const std::string &, TMsgDlgType, TMsgDlgButtons) { return mrYes; });
  TFieldFrmOptions O;
  // The text pages are copied beside the program, one folder up from the benchmarks.
  O.ProgramDir = ProgramDir() + "../";
  if (GrowthMode) return Growth(O, argc > 2 ? std::max(1, std::atoi(argv[2])) : 1);
  {
    TFieldFrm W(O);
    W.show();
    Settle(200);
    std::printf("preview of a topic page, from the command to the preview on the screen:\n");
    for (int Topic : {2, 8, 13}) {
      W.TopicItem(Topic)->trigger();
      Settle(50);
      std::vector<double> T;
      int Pages = 0;
      for (int R = 0; R < Runs; ++R) {
        TPreviewWatch Watch;
        const auto A = Clock::now();
        W.PrintTopic1->trigger();
        T.push_back(Ms(Watch.Shown - A));
        Pages = Watch.Pages;
        Settle(20);
      }
      std::printf("  %-16s %d pages  median %7.1f ms  best %7.1f ms\n",
                  ExtractFileName(W.Viewer->CurrentFile()).c_str(), Pages, Median(T),
                  *std::min_element(T.begin(), T.end()));
    }
    W.hide();
  }
  if (LongPage.empty()) return 0;
  // Without a given time, a whole build first tells how long it takes.
  double DelayMs = argc > 3 ? std::atof(argv[3]) : -1;
  if (DelayMs < 0) {
    TFieldFrm W(O);
    W.show();
    W.Viewer->LoadFromFile(LongPage);
    Settle(100);
    TPreviewWatch Watch;
    const auto A = Clock::now();
    W.PrintTopic1->trigger();
    const double FullMs = Ms(Watch.Shown - A);
    std::printf("preview of %s: %d pages, %.1f ms to the preview on the screen\n", LongPage.c_str(),
                Watch.Pages, FullMs);
    W.hide();
    DelayMs = FullMs / 2;
  }
  std::printf("\"Exit program?\" answered Yes %.0f ms into the build:\n", DelayMs);
  for (int R = 0; R < std::min(Runs, 3); ++R) {
    TFieldFrm W(O);
    W.show();
    W.Viewer->LoadFromFile(LongPage);
    Settle(100);
    bool Closed = false;
    W.OnClosed = [&Closed] { Closed = true; };
    TPreviewWatch Watch;
    const double L = stop_latency::Measure(
        &W, [&W] { W.close(); }, [&W] { W.PrintTopic1->trigger(); }, DelayMs);
    Settle(50);
    std::printf(
        "  to the end of the build %8.1f ms; preview shown: %s (%d pages); window closed: %s\n", L,
        Watch.Pages >= 0 ? "yes" : "no", Watch.Pages, Closed ? "yes" : "no");
  }
  return 0;
}
