/*
 * Builds a Home window's content. The constructor reads the contexts and failures of the
 * configured kubeconfig path once. It keeps every context and shows them all, then creates the
 * card list and points its double-click action at context_selected. The list sits in a scroll area
 * with no scroll bars, below a failure banner that appears only when some file failed.
 * context_filter_changed filters again from the full list and rebuilds the cards; context_selected
 * hands the context and this widget's top-level window to AppDelegate::load_context.
 */
#include "app/shell/home_view_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/controls/fonts.h"
#include "app/shell/app_delegate.h"
#include "app/shell/context_list.h"
#include "app/shell/window.h"
#include "app/symbols/symbol_render.h"
#include "log/log.h"

namespace shell {

namespace {

constexpr std::string_view LOG_TARGET = "Tirzo::home_view";

// A plain byte substring test; an empty part is always found.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The reader's message names the file already; a message that does not gets the path in front.
QString failure_text(const context::ContextListFailure& failure) {
  // Path "/k/config" with message "bad yaml" shows "/k/config: bad yaml"; a message already
  // containing the path, or an empty path, shows the message alone.
  const std::string text = contains(failure.message, failure.path) ? failure.message
                                                                    : failure.path + ": " + failure.message;
  return QString::fromStdString(text);
}

}  // namespace

HomeViewController::HomeViewController(controls::style::Style style, AppDelegate* app_delegate, app::Config config,
                                       QWidget* parent)
    : QWidget(parent), style_(std::move(style)), app_delegate_(app_delegate), config_(std::move(config)) {
  setObjectName("home_view");
  TLOG_INFO("reloading contexts");
  auto listing = context::list_contexts(config_.kube_config_path);
  all_contexts_ = std::move(listing.contexts);
  failures_ = std::move(listing.failures);
  // This fills contexts_ only; the card list does not exist yet and gets contexts_ just below.
  show_contexts(all_contexts_, {});

  collection_ = new ContextList(style_);
  // The scroll area takes ownership of the list and is a child of this widget, so `this` outlives
  // the callback.
  collection_->set_action([this](const context::Context& context) { context_selected(context); });
  collection_->set_contexts(contexts_);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("context_scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A resizable widget follows the viewport's width, and through heightForWidth its height follows
  // the column count.
  scroll->setWidgetResizable(true);
  scroll->setWidget(collection_);
  // The keyboard goes to the card list, which assistive tools can name, not to its scroll area.
  scroll->setFocusPolicy(Qt::NoFocus);
  // Both layers stay unfilled so the window's own background shows behind the cards.
  scroll->viewport()->setAutoFillBackground(false);
  collection_->setAutoFillBackground(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!failures_.empty()) layout->addWidget(failure_banner());
  layout->addWidget(scroll, 1);
}

QWidget* HomeViewController::failure_banner() const {
  // One row per failure: a warning symbol kept at the top, beside wrapped text the user can select
  // to copy.
  auto* banner = new QWidget;
  banner->setObjectName("kubeconfig_failures");
  auto* outer = new QVBoxLayout(banner);
  outer->setContentsMargins(10, 10, 10, 0);
  auto* panel = new QWidget(banner);
  panel->setObjectName("kubeconfig_failures_panel");
  panel->setStyleSheet(QString("#kubeconfig_failures_panel { background: %1; border-radius: 6px; }")
                           .arg(style_.detail.panel.name()));
  outer->addWidget(panel);
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(12, 8, 12, 8);
  rows->setSpacing(6);
  for (const auto& failure : failures_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* icon = new QLabel(panel);
    icon->setPixmap(app::symbols::symbol_pixmap(app::symbols::SymbolName::ExclamationmarkTriangleFill,
                                                app::symbols::Palette{QColor(255, 204, 0)}, 16,
                                                devicePixelRatioF()));
    icon->setFixedSize(16, 16);
    auto* text = new QLabel(panel);
    text->setObjectName("kubeconfig_failure");
    // Messages come from files, so they are never read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(controls::fonts::ui_font(12));
    text->setText(failure_text(failure));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, style_.detail.value_text);
    text->setPalette(palette);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    rows->addLayout(row);
  }
  return banner;
}

void HomeViewController::show_contexts(const std::vector<context::Context>& contexts, const QString& filter) {
  contexts_.clear();
  const std::string part = filter.toStdString();
  for (const auto& context : contexts) {
    if (part.empty() || contains(context.name, part) || contains(context.cluster, part)) contexts_.push_back(context);
  }
}

void HomeViewController::context_filter_changed(const QString& text) {
  show_contexts(all_contexts_, text);
  if (collection_ != nullptr) collection_->set_contexts(contexts_);
}

void HomeViewController::context_selected(const context::Context& context) {
  // qobject_cast gives null when the top-level is not a Window, and the QPointer delegate is null
  // once it is deleted; nothing opens then.
  if (app_delegate_ != nullptr) app_delegate_->load_context(context, qobject_cast<Window*>(window()));
}

}  // namespace shell
