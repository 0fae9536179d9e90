// The text's print preview in the program's own main window (run it under xvfb-run), as
// File > "Print  topic.." opens it: for real topic pages, the time from the command to the
// preview on the screen (median and best of the runs, the first argument, 7 by default).
// Given a long page as well (second argument), how soon "Exit program?" answered Yes while
// its preview is being built ends the build, timed from the moment the answer is queued,
// a given time into the build (third argument; half the time of a whole build by default),
// to the return of the command; and whether anything of the preview reached the screen.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/field_frm.h"
#include "app/forms/print_preview_frm.h"
#include "event_loop.h"
#include "htmlview/metafile_printer.h"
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

} // namespace

int main(int argc, char **argv) {
  QApplication App(argc, argv);
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string LongPage = argc > 2 ? argv[2] : "";
  SetMessageDlgHook([](const std::string &, TMsgDlgType, TMsgDlgButtons) { return mrYes; });
  TFieldFrmOptions O;
  // The text pages are copied beside the program, one folder up from the benchmarks.
  O.ProgramDir = ProgramDir() + "../";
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
