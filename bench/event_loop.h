#pragma once
// What the benchmarks that drive the program's own windows share: a clock's duration in
// milliseconds, and a wait in the event loop.
#include <QEventLoop>
#include <QTimer>
#include <chrono>

inline double Ms(std::chrono::steady_clock::duration D) {
  return std::chrono::duration<double, std::milli>(D).count();
}

// Lets the event loop run (and wait) for a while, so the idle handler puts the page's
// controls back between clicks as it does in the program.
inline void Settle(int Milliseconds) {
  QEventLoop L;
  QTimer::singleShot(Milliseconds, &L, &QEventLoop::quit);
  L.exec();
}
