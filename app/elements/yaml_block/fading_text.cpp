#include "app/elements/yaml_block/fading_text.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include "app/controls/fonts.h"
#include "app/controls/outside_text.h"

namespace elements::yaml_block {

namespace {
constexpr double FONT_SIZE = 13.0;
}  // namespace

// The gradient over a collapsed text: clear at the top, the page's background at the bottom.
// It lets every mouse event through to the text below.
class FadingText::Fade final : public QWidget {
 public:
  Fade(QColor background, QWidget* parent) : QWidget(parent), background_(std::move(background)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1.0, background_);
    painter.fillRect(rect(), gradient);
  }

 private:
  QColor background_;
};

FadingText::FadingText(controls::style::Style style, QWidget* parent)
    : QWidget(parent),
      style_(std::move(style)),
      text_(common::text_field::title_text_view_resizable(style_.detail.value_text, FONT_SIZE, this)),
      fade_(new Fade(style_.background, this)) {
  text_->viewport()->installEventFilter(this);
  text_->set_scrollable(!collapsed_);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void FadingText::set_text(const QString& text) {
  text_->set_runs({{controls::outside_text::multi_line(text), std::nullopt, controls::fonts::mono_font(FONT_SIZE)}});
  updateGeometry();
  place_children();
}

void FadingText::set_collapsed(bool collapsed) {
  if (collapsed == collapsed_) return;
  collapsed_ = collapsed;
  fade_->setVisible(collapsed_);
  text_->set_scrollable(!collapsed_);
  updateGeometry();
  place_children();
}

int FadingText::collapsed_height() const {
  return QFontMetrics(controls::fonts::mono_font(FONT_SIZE)).lineSpacing() * COLLAPSED_LINES;
}

int FadingText::heightForWidth(int width) const {
  const int full = text_->heightForWidth(width);
  return collapsed_ ? std::min(full, collapsed_height()) : full;
}

QSize FadingText::sizeHint() const {
  const int width = std::max(text_->sizeHint().width(), 1);
  return {width, heightForWidth(width)};
}

QSize FadingText::minimumSizeHint() const { return {text_->minimumSizeHint().width(), 0}; }

void FadingText::resizeEvent(QResizeEvent*) { place_children(); }

void FadingText::place_children() {
  // The text keeps its full height; a collapsed block shows only its top part.
  text_->setGeometry(0, 0, width(), text_->heightForWidth(width()));
  fade_->setGeometry(rect());
  fade_->raise();
}

bool FadingText::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_->viewport() && event->type() == QEvent::MouseButtonPress && collapsed_) {
    set_collapsed(false);
    if (expanded_by_click_) expanded_by_click_();
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace elements::yaml_block
