#pragma once
// The point of a scroll box's picture that sits at the centre of the box, through resizes and
// hand scrolls.
#include <QAbstractSlider>
#include <QPoint>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

#include "paint_events.h"

inline QPoint PointAtBoxCentre(const QScrollArea *Box) {
  const QSize V = Box->viewport()->size();
  return Box->widget()->mapFrom(Box->viewport(), QPoint(V.width() / 2, V.height() / 2));
}

// Shrinks the box by resizing its window (Resize(DW, DH), which also lets the layout act):
// the point at the centre stays there. Then a hand scroll chooses another point, and growing
// the window keeps that one.
inline void ExpectResizesKeepTheCentre(QScrollArea *Box,
                                       const std::function<void(int DW, int DH)> &Resize) {
  // The picture has been on the screen.
  TPaintRegions Painted(Box->widget());
  Box->widget()->update();
  PumpUntil([&] { return !Painted.Seen.empty(); });
  const QPoint Middle = PointAtBoxCentre(Box);
  const QSize Before = Box->viewport()->size();
  Resize(-120, -160);
  ASSERT_LT(Box->viewport()->height(), Before.height());
  EXPECT_EQ(PointAtBoxCentre(Box), Middle);
  Box->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  Box->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  const QPoint Chosen = PointAtBoxCentre(Box);
  ASSERT_NE(Chosen, Middle);
  Resize(60, 80);
  EXPECT_EQ(PointAtBoxCentre(Box), Chosen);
}
