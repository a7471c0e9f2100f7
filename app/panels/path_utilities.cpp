#include "app/panels/path_utilities.h"

#include <QPainter>
#include <QScrollBar>

#include "app/controls/scroll_view.h"

namespace panels {

namespace {

constexpr int SPOKES = 8;
constexpr int TICK_MS = 90;

// A breadcrumb gives way before the buttons beside it: it asks for no width of its own (a scroll
// area otherwise asks for room for its scroll bars) and scrolls what does not fit.
class PathScroll final : public QScrollArea {
 public:
  explicit PathScroll(QWidget* parent) : QScrollArea(parent) { controls::scroll_view::set_up_scroll_area(*this); }

  QSize minimumSizeHint() const override { return {0, QScrollArea::minimumSizeHint().height()}; }
};

}  // namespace

QScrollArea* path_scroll(QWidget* parent) {
  auto* scroll = new PathScroll(parent);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  controls::scroll_view::hide_scroller(*scroll, Qt::Horizontal);
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  // A click on a selector gives the scroll area the keyboard: a screen reader names it then.
  scroll->setAccessibleName(QStringLiteral("Path"));
  return scroll;
}

LoadSpinner::LoadSpinner(QWidget* parent) : QWidget(parent) {
  setFixedSize(WIDTH, SIZE);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(TICK_MS);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % SPOKES;
    update();
  });
  hide();
}

// Eight spokes, the leading one brightest, the others fading behind it.
void LoadSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(SIZE / 2.0, SIZE / 2.0);
  for (int i = 0; i < SPOKES; ++i) {
    const int age = (step_ - i + SPOKES) % SPOKES;
    QColor colour(Qt::white);
    colour.setAlphaF(1.0 - 0.8 * age / (SPOKES - 1));
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.save();
    painter.rotate(360.0 * i / SPOKES);
    painter.drawLine(QPointF(0, -SIZE * 0.22), QPointF(0, -SIZE * 0.45));
    painter.restore();
  }
}

void LoadSpinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void LoadSpinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

}  // namespace panels
