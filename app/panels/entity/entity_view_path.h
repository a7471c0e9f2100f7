#pragma once

// The bar across the top of a detail tab: Back, the breadcrumb of the object (context,
// namespace, object), the Detail and Save buttons with the save spinner and the result mark, and
// the object's action buttons at the right end. Its buttons only signal; the tab acts. It keeps
// the pod's Shell menu (its ready containers) and the CronJob's Suspend/Resume button in step
// with each copy of the object, and shows for each page the controls that page offers.

#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/controls/style.h"
#include "app/controls/symbols.h"
#include "app/panels/entity/entity_view_state.h"
#include "background/context/context.h"
#include "background/entity/entity.h"
#include "background/entity/entity_type.h"

class QMenu;
class QPushButton;
class QToolButton;
class QHBoxLayout;

namespace elements::common::button {
class PopupButton;
}

namespace panels {
class LoadSpinner;
}

namespace panels::entity {

class EntityViewPath final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int HEIGHT = 31;

  EntityViewPath(const controls::style::Style& style, const ::entity::EntityType& entity_type,
                 const context::Context& context, QWidget* parent = nullptr);

  // The latest copy of the object.
  void reload(const ::entity::Entity& object);
  // A page state shows that page's controls (the YAML page, loaded afresh, without the last
  // save's mark); the save states show the spinner or the mark.
  void set_state(EntityViewState state);
  // The text was edited after the save: its mark no longer applies.
  void clear_result_mark();
  // The buttons that act on the object (Delete, Scale, Shell …), enabled or not; the page
  // buttons stay.
  void offer_actions(bool offered);

  // Shown by the panel when the tab replaced another one.
  QToolButton& back_button() const { return *back_; }
  QPushButton& detail_button() const { return *detail_; }
  QPushButton& save_button() const { return *save_; }
  QWidget& save_spinner() const;
  // The Done or Error mark of the last save; null before the first result.
  QWidget* result_mark() const;
  // The action button with this tooltip ("Delete", "Shell", "Suspend" …); null when the kind has none.
  QToolButton* action_button(const QString& tooltip) const;
  // The pod's Shell menu; null for other kinds.
  QMenu* shell_menu() const;
  // The breadcrumb's selectors, left to right.
  QList<QWidget*> crumbs() const { return crumbs_; }

 Q_SIGNALS:
  void back();
  void show_page(panels::entity::EntityViewState page);
  void save();
  void delete_entity();
  void scale();
  void restart();
  // true: suspend; false: resume (the button's tooltip says which).
  void suspend_cron_job(bool suspend);
  void trigger_cron_job();
  // A pod's container, or none for a node.
  void terminal(const std::optional<std::string>& container);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void add_breadcrumb(QHBoxLayout& bar, const ::entity::EntityType& entity_type, const context::Context& context);
  void add_actions(QHBoxLayout& bar, const ::entity::EntityType& entity_type);
  QToolButton* image_button(const QString& tooltip, controls::symbols::SymbolName symbol);

  controls::style::Style style_;
  QToolButton* back_;
  QPushButton* detail_;
  QPushButton* save_;
  panels::LoadSpinner* spinner_;
  QWidget* result_holder_;
  elements::common::button::PopupButton* shell_ = nullptr;
  QPointer<QMenu> shell_menu_;
  // The ready containers the Shell menu lists.
  std::vector<std::string> shell_containers_;
  QToolButton* suspend_ = nullptr;
  QList<QWidget*> crumbs_;
  QList<QWidget*> actions_;
};

}  // namespace panels::entity
