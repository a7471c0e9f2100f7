#pragma once

// The content of a Home window: one card per context of the configured kubeconfig files,
// filtered by the toolbar's search field; a double click on a card opens its context in this
// window. A file that cannot be read is named above the cards with the reason; the cards of
// the other files stay.

#include <QPointer>
#include <QWidget>

#include <vector>

#include "app/config.h"
#include "app/controls/style.h"
#include "background/context/context.h"

class QScrollArea;

namespace shell {

class AppDelegate;
class ContextList;

class HomeViewController : public QWidget {
  Q_OBJECT

 public:
  HomeViewController(controls::style::Style style, AppDelegate* app_delegate, app::Config config,
                     QWidget* parent = nullptr);

  // Shows the contexts whose name or cluster contains `filter` (exact, case-sensitive byte
  // test; every context when empty), keeping their order.
  void show_contexts(const std::vector<context::Context>& contexts, const QString& filter);
  // The search field's text changed.
  void context_filter_changed(const QString& text);
  // A card was double-clicked.
  void context_selected(const context::Context& context);

  ContextList* collection() const { return collection_; }
  // The kubeconfig files that could not be read, as shown.
  const std::vector<context::ContextListFailure>& failures() const { return failures_; }

 private:
  QWidget* failure_banner() const;

  controls::style::Style style_;
  QPointer<AppDelegate> app_delegate_;
  app::Config config_;
  std::vector<context::Context> all_contexts_;
  std::vector<context::Context> contexts_;
  std::vector<context::ContextListFailure> failures_;
  ContextList* collection_ = nullptr;
};

}  // namespace shell
