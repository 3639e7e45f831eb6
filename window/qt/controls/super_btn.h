// The super button: a flat or bevelled face whose colours follow its state
// (out, in, pressed, focus), optionally a check box.
#pragma once

#include <QAbstractButton>
#include <QFont>

#include "window/settings_stream.h"

namespace window::qt {

class SuperBtn final : public QAbstractButton {
  Q_OBJECT
 public:
  SuperBtn(const SuperBtnSettings& s, QWidget* parent);
  // Screen readers read its caption as its name.
  static constexpr bool kNamedByCaption = true;
  // Enter on it clicks it in the default style.
  bool presses_on_enter() const { return s_.default_style == 1; }
  const SuperBtnSettings& settings() const { return s_; }
  // Its properties by number (prop::super_btn::...), through the settings.
  void set(int number, const Value& v);
  Value get(int number) const;
  enum class State { kOut, kIn, kPressed, kFocus };
  State state() const;
  QColor foreground() const;
  QColor background() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  SuperBtnSettings s_;
  QFont font_;
  bool over_ = false;
};

}  // namespace window::qt
