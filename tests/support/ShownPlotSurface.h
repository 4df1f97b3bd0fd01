#pragma once

#include "platform/plot/PlotSurface.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kr::test {

// A test fixture with a plot surface shown at 640 x 480 over 0..1000 on X and
// 0..100 on Y. Mouse events go to the widget that receives them on screen:
// the surface's focus proxy, the plot component inside it. Link kr_platform_plot.
class ShownPlotSurface : public ::testing::Test {
protected:
  void SetUp() override {
    surface.resize(640, 480);
    surface.show();
    surface.XAxis().SetMinSpan(0.0, 1000.0);
    surface.YAxis().SetMinSpan(0.0, 100.0);
    surface.Replot();
  }

  void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* target = surface.focusProxy();
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  PlotSurface surface;
};

} // namespace kr::test
