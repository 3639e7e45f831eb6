// The super button: a flat or bevelled face whose colours follow its state
// (out, in, pressed, focus), optionally a check box.
#pragma once

#include <QAbstractButton>
#include <QFont>

#include "window/kinds/super_btn.h"
#include "window/settings_stream.h"

namespace window::qt {

class SuperBtn final : public QAbstractButton, public NativeSuperBtn {
  Q_OBJECT
 public:
  SuperBtn(const SuperBtnSettings& s, QWidget* parent);
  // Screen readers read its caption as its name.
  static constexpr bool kNamedByCaption = true;
  SuperBtnModel& model() { return model_; }
  const SuperBtnModel& model() const { return model_; }
  const SuperBtnSettings& settings() const { return model_.settings(); }
  using State = SuperBtnModel::State;
  State state() const { return SuperBtnModel::state(input()); }
  QColor foreground() const;
  QColor background() const;
  void show_caption(const std::string& gbk) override;
  void show_tool_tip(const std::string& gbk) override;
  void font_changed(const Font& font) override;
  void look_changed() override { update(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  SuperBtnModel::Input input() const { return {over_, isDown(), hasFocus()}; }
  SuperBtnModel::Look look() const;
  SuperBtnModel model_;
  QFont font_;
  bool over_ = false;
};

}  // namespace window::qt
