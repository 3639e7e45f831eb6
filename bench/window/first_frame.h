// Shared by the two start-up programs: report on stdout once the window's
// first frame has been painted, then wait to be ended.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>

class FirstPaint final : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // After the paint event returns, the frame is complete.
      QTimer::singleShot(0, [] {
        std::printf("painted\n");
        std::fflush(stdout);
      });
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  bool seen_ = false;
};
