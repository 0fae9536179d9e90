// Renders a page in the viewer control to a PNG: render_page FILE OUT.png [WIDTH HEIGHT [SCROLL]]
// "render_page --repaint [RUNS]": the time of one repaint of the viewer's screen (median of
// RUNS, 201 by default) at the top, the middle and near the end of a generated page of
// 60 KB and of one of 27 MB; a screen of the long page should cost what one of the short
// page costs.
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "htmlview/html_pane.h"
#include "long_page.h"
#include "median.h"

namespace {

// Median milliseconds of a repaint of the whole screen at each of the scroll positions
// Where (parts of the scroll range), the worst of them.
double RepaintMs(THtmlPane &Pane, const std::string &Path, int Runs,
                 const std::vector<double> &Where) {
  Pane.LoadFromFile(Path);
  Pane.LayoutAndPaint();
  QApplication::processEvents();
  const int Range = std::max(0, Pane.DocumentHeight() - Pane.VisibleHeight());
  double Worst = 0;
  for (double F : Where) {
    Pane.SetPosition(int(F * Range));
    Pane.PaintPanel()->PaintNow();
    std::vector<double> T;
    for (int R = 0; R < Runs; ++R) {
      Pane.InvalidateDocument();
      const auto A = std::chrono::steady_clock::now();
      Pane.PaintPanel()->PaintNow();
      T.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - A).count());
    }
    Worst = std::max(Worst, Median(T));
  }
  return Worst;
}

int Repaints(int Runs) {
  THtmlPane Pane;
  Pane.resize(520, 700);
  Pane.show();
  const std::vector<double> Where = {0.0, 0.5, 0.97};
  const std::string Path =
      (std::filesystem::temp_directory_path() / "vornelle_repaint.htm").string();
  double Short = 0;
  std::printf(
      "one repaint of a 520 x 700 screen, the slowest of top, middle and end (median of %d):\n",
      Runs);
  for (size_t Bytes : {size_t(60'000), size_t(27'000'000)}) {
    std::ofstream(Path, std::ios::binary) << MakeLongPage(Bytes);
    const double Ms = RepaintMs(Pane, Path, Runs, Where);
    if (Short == 0) Short = Ms;
    std::printf("  %8.2f MB page, %7d sections: %7.3f ms (%.2f times the short page's)\n",
                double(std::filesystem::file_size(Path)) / 1e6, Pane.Document().Count(), Ms,
                Ms / Short);
  }
  std::filesystem::remove(Path);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::string(argv[1]) == "--repaint") {
    QApplication App(argc, argv);
    return Repaints(argc > 2 ? std::max(1, std::atoi(argv[2])) : 201);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: render_page FILE OUT.png [WIDTH HEIGHT [SCROLL]]\n"
                         "       render_page --repaint [RUNS]\n");
    return 2;
  }
  QApplication App(argc, argv);
  THtmlPane Pane;
  int W = argc > 4 ? std::atoi(argv[3]) : 520, H = argc > 4 ? std::atoi(argv[4]) : 700;
  Pane.resize(W, H);
  Pane.show();
  try {
    Pane.LoadFromFile(argv[1]);
  } catch (const std::exception &E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  if (argc > 5) Pane.SetPosition(std::atoi(argv[5]));
  Pane.LayoutAndPaint();
  App.processEvents();
  Pane.PaintPanel()->PaintNow();
  QImage Img = Pane.grab().toImage();
  Img.save(argv[2]);
  std::printf("title \"%s\" document %d px, visible %d px, %d sections\n", Pane.Title().c_str(),
              Pane.DocumentHeight(), Pane.VisibleHeight(), Pane.Document().Count());
  return 0;
}
