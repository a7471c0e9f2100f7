/*
 * Shows one cluster object in a tab: a path bar on top and a single page below, which place()
 * swaps. The constructor subscribes to the object's row set, and each change hops to the main
 * thread and goes through reload() into refresh_object(). That method looks the object up by uid
 * or by name, keeps the latest copy in object_, tracks whether it is gone and moves between the
 * loading, detail and not-found pages. Every page switch goes through show_page(), which asks
 * before unsaved YAML edits are dropped. save() checks the YAML page's text and sends a patch
 * whose answer comes back through on_saved(); stop() detaches everything once, and the destructor
 * calls it too.
 */
#include "app/panels/entity/entity_view.h"

#include <utility>

#include <boost/uuid/random_generator.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

#include "app/controls/hyper_link_event.h"
#include "app/controls/path/container_menu.h"
#include "app/controls/scroll_view.h"
#include "app/controls/table/table.h"
#include "app/controls/table/table_feed.h"
#include "app/elements/detail/to_detail.h"
#include "app/panels/entity/entity_pages.h"
#include "app/panels/entity/entity_view_path.h"
#include "app/panels/entity/logs_view.h"
#include "app/panels/entity/save_answer.h"
#include "app/panels/entity/source_view.h"
#include "app/panels/entity/yaml_editor.h"
#include "background/common/main_thread.h"
#include "background/entity/entity_id.h"
#include "background/row_set/entities/pod.h"
#include "background/watcher/background.h"
#include "background/watcher/task_action.h"

namespace panels::entity {

namespace {

using ::entity::Entity;
using ::entity::EntityType;

// The modal prompt behind the default discard_question_. Cancel is the default button, so Enter
// keeps the edits. Plain text format shows the message as written. Only the Discard button returns
// true.
bool ask_to_discard(QWidget* parent) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Unsaved changes"),
                  QStringLiteral("The YAML has changes that are not saved. Discard them?"),
                  QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Cancel);
  box.setTextFormat(Qt::PlainText);
  return box.exec() == QMessageBox::Discard;
}

}  // namespace

// Builds the path bar and an empty content layout that shows the loading page, then attaches to
// the backend if it is still alive. Without a backend the view stays on the loading page, and its
// path bar gets a default context.
EntityView::EntityView(Setup setup)
    : setup_(std::move(setup)), id_(boost::uuids::random_generator()()), discard_question_(ask_to_discard) {
  // Detail is the page every object opens on anyway, so only another requested page is kept. It is
  // applied once, after the first copy arrives in refresh_object.
  if (setup_.initial_page != EntityViewState::Detail) initial_page_ = setup_.initial_page;
  // Locked once for construction only; the view keeps the weak pointer, so later uses lock again
  // and may find the backend gone.
  auto backend = setup_.background.lock();
  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, setup_.style.background);
  setPalette(colors);

  path_ = new EntityViewPath(setup_.style, setup_.entity_type, backend ? backend->context() : context::Context{}, this);
  path_->hide();
  connect(path_, &EntityViewPath::back, this, [this] { back(); });
  connect(path_, &EntityViewPath::show_page, this, [this](EntityViewState page) { show_page(page); });
  connect(path_, &EntityViewPath::save, this, [this] { save(); });
  // Each object action goes through acts(), which checks for a copy before object_ is
  // dereferenced. An action does nothing before the first copy arrives, after the object is gone,
  // or when no actions were given.
  connect(path_, &EntityViewPath::delete_entity, this, [this] {
    if (acts()) setup_.actions->delete_entity({setup_.entity_type}, window(), setup_.style);
  });
  connect(path_, &EntityViewPath::scale, this, [this] {
    if (acts()) setup_.actions->scale_entity(*object_, window(), setup_.style);
  });
  connect(path_, &EntityViewPath::restart, this, [this] {
    if (acts()) setup_.actions->restart_entity(*object_, window(), setup_.style);
  });
  connect(path_, &EntityViewPath::suspend_cron_job, this, [this](bool suspend) {
    if (acts()) setup_.actions->suspend_cronjob(*object_, suspend);
  });
  connect(path_, &EntityViewPath::trigger_cron_job, this, [this] {
    if (acts()) setup_.actions->trigger_cronjob(*object_);
  });
  connect(path_, &EntityViewPath::terminal, this, [this](const std::optional<std::string>& container) {
    if (!acts()) return;
    // A node's shell takes no container. A pod's shell needs the container picked from the shell
    // menu, and a request without one does nothing.
    if (object_->is<Entity::NodeWithMetric>()) setup_.actions->terminal(*object_, std::nullopt);
    if (object_->is<Entity::PodWithMetric>() && container) setup_.actions->terminal(*object_, container);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(path_);
  // Pages are swapped in and out of this inner layout. Its stretch of 1 gives the page all the
  // height below the fixed-height path bar.
  content_ = new QVBoxLayout;
  content_->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(content_, 1);
  place(loading_page(setup_.style, setup_.entity_type, this));

  if (backend) {
    // The view takes its own row set for the entity type. Its handler is registered under id_, so
    // stop() can drop exactly this one.
    rows_ = backend->take_row_set(setup_.entity_type);
    // The handler may run on another thread after the view is deleted. The QPointer is checked
    // only inside the main-thread call, so a deleted view is skipped there.
    QPointer<EntityView> self(this);
    rows_->add_handler(row_set::Handler{
        std::make_shared<const std::function<void(const row_set::HandleEvent&, const row_set::RowChange&)>>(
            [self](const row_set::HandleEvent& event, const row_set::RowChange& change) {
              if (change.is<row_set::RowChange::Unchanged>()) return;  // nothing to show: no trip
              common::run_on_main([self, event, change] {
                if (self) self->reload(event, change);
              });
            }),
        id_});
    // The watch starts when the rows are taken: it may have listed the object before the handler
    // was added, and then nothing would come to tell this view. The rows tell, once it is built.
    QTimer::singleShot(0, this, [this] { refresh_object(false); });
  }
}

// stop() returns at once when it already ran, so a tab stopped earlier by its panel does nothing
// more here.
EntityView::~EntityView() { stop(); }

// A manual refresh counts as a Refresh event with a Reload change. It re-reads the rows but does
// not by itself mark the listing as finished.
void EntityView::refresh() { reload(row_set::HandleEvent(row_set::HandleEvent::Refresh{}), row_set::RowChange::Reload{}); }

// Only Delete, InitDone, Apply and Refresh reach refresh_object; other events are ignored. Delete
// and InitDone also say the listing is complete, so a miss then means not found rather than not
// yet loaded.
void EntityView::reload(const row_set::HandleEvent& event, const row_set::RowChange& change) {
  if (stopped_ || change.is<row_set::RowChange::Unchanged>()) return;
  // A delete is read from the rows like any other change: they tell whether the tab's object is
  // still there (the row deleted may be of another object created under the name).
  const bool deleted = event.is<row_set::HandleEvent::Delete>();
  if (deleted || event.is<row_set::HandleEvent::InitDone>() || event.is<row_set::HandleEvent::Apply>() ||
      event.is<row_set::HandleEvent::Refresh>()) {
    refresh_object(deleted || event.is<row_set::HandleEvent::InitDone>());
  }
}

void EntityView::refresh_object(bool listing_done) {
  // The identity comes from the entity type. A kind without one, or a view with no row set, has
  // nothing to look up.
  const auto identity = setup_.entity_type.extract_id();
  if (!identity || !rows_) return;
  std::optional<Entity> found;
  {
    // The rows stay locked only inside this block, so they are released before any page is built.
    const auto rows = rows_->lock_rows();
    // A nil uid means the tab was opened by name. Otherwise the uid picks the exact object, even
    // when another object has the same name.
    found = identity->uid.is_nil() ? rows->get_raw_by_name(identity->name) : rows->get_raw_by_id(identity->uid);
    // Rows another tab of the object listed already: their listing's end came before this tab.
    listing_done = listing_done || rows->listed();
  }
  if (found && identity->uid.is_nil()) {
    // A tab opened by name holds to the first object it found: another uid under the name is an
    // object created again, not this one.
    std::string uid(found->metadata().uid().value_or(""));
    // Example: the first copy has uid A, which is stored. A later copy under the same name with
    // uid B is treated as not found, so the tab does not silently switch objects. A copy without a
    // uid stores the empty string.
    if (!first_uid_) {
      first_uid_ = std::move(uid);
    } else if (*first_uid_ != uid) {
      found.reset();
    }
  }
  if (!found) {
    // A listing that ended without the object, its deletion, or a re-list that removed it. The
    // page shown stays (the YAML page keeps what the user typed); the detail page goes.
    if (!listing_done) return;
    set_gone(true);
    if (state_ == EntityViewState::Loading || state_ == EntityViewState::Detail) show_page(EntityViewState::NotFound);
    return;
  }
  set_gone(false);
  object_ = std::move(found);
  // The first copy, or one that returns after being gone, lands on the detail page. The requested
  // initial page is then applied only once, because the exchange clears initial_page_.
  if (state_ == EntityViewState::Loading || state_ == EntityViewState::NotFound) {
    show_page(EntityViewState::Detail);
    if (auto page = std::exchange(initial_page_, std::nullopt)) show_page(*page);
  } else if (state_ == EntityViewState::Detail) {
    // Already on the detail page: show_detail swaps between the elements and the unreadable page
    // when readability or its reason changes.
    show_detail();
  }
  // The elements show nothing of an object that could not be read; they take it again once it reads.
  if (object_->is<Entity::Unreadable>()) return;
  // The path bar rebuilds its pod shell menu and its cron job suspend button from this copy.
  path_->reload(*object_);
  elements::common::reloader::reload_all(detail_items_, *object_);
}

// With no edits this returns true without asking. Otherwise it returns the answer of
// discard_question_, which set_discard_question can replace.
bool EntityView::may_leave_source() {
  if (!has_unsaved_edits()) return true;
  return discard_question_(this);
}

bool EntityView::may_close() { return may_leave_source(); }

bool EntityView::acts() const { return setup_.actions && object_ && !gone_; }

void EntityView::set_gone(bool gone) {
  // A repeated call with the same value leaves the buttons untouched.
  if (gone == gone_) return;
  gone_ = gone;
  path_->offer_actions(!gone);
}

bool EntityView::has_unsaved_edits() const {
  const auto* source = source_view();
  return source != nullptr && source->edited();
}

bool EntityView::show_page(EntityViewState state) {
  // Saving, Saved, SaveFailed and Loading only adjust the path bar. They never replace the page
  // and never change state_.
  const bool page_change = state != EntityViewState::Saving && state != EntityViewState::Saved &&
                           state != EntityViewState::SaveFailed && state != EntityViewState::Loading;
  // No page shows an object that is gone as if it were there: the page it left stays, every
  // other one is the not-found page.
  if (gone_ && page_change) state = EntityViewState::NotFound;
  // A request for the page already shown succeeds without a prompt. After stop(), every request is
  // ignored but still reported as a success.
  if (state == state_ || stopped_) return true;
  if (!page_change) {
    path_->set_state(state);
    return true;
  }
  // The question is asked before anything is torn down, so declining keeps the YAML page and its
  // edits untouched and returns false.
  if (!may_leave_source()) return false;
  // The events table's row-set handler is dropped before place() deletes the table.
  if (state_ == EntityViewState::Events) drop_events();
  path_->set_state(state);
  switch (state) {
    case EntityViewState::Detail:
      show_detail();
      break;
    case EntityViewState::Logs:
      if (object_ && object_->is<Entity::PodWithMetric>()) {
        const auto pod = row_set::entities::pod::Pod::from_object(object_->get_if<Entity::PodWithMetric>()->object.value());
        // The logs target takes the pod's name, its namespace (empty when absent) and its
        // container names.
        LogsTarget target{pod.name, pod.namespace_.value_or(""), {}};
        for (const auto& container : pod.containers) target.containers.push_back(container.name);
        // A pod that waits for a node has no container statuses yet: its spec names the containers.
        if (target.containers.empty()) target.containers = elements::menu::container_names(*object_);
        place(new LogsView(setup_.style, std::move(target), setup_.background, this));
      }
      break;
    case EntityViewState::Events:
      // A kind with no event type, or a backend that has closed, leaves the previous page in
      // place.
      if (auto events = setup_.entity_type.to_event_type(); events && setup_.background.lock()) {
        auto backend = setup_.background.lock();
        auto rows = backend->take_row_set(*events);
        auto* table = new controls::table::Table(setup_.style, rows, nullptr, this);
        table->setAccessibleName(QStringLiteral("Events"));
        table->set_target(this);
        connect(table, &controls::table::Table::select_panel, this, [this] { select_panel(); });
        // follow_rows returns the handler id that drop_events later removes from the backend.
        events_handler_ = controls::table::follow_rows(rows, *table);
        place(table);
      }
      break;
    case EntityViewState::Source: {
      // A new editor is made each time and loaded from the latest copy; its edits live only as
      // long as this page.
      auto* source = new SourceView(setup_.style, this);
      if (object_) source->editor().reload(*object_);
      // Any edit after a save removes the Done or Error mark, since the mark no longer describes
      // the text.
      connect(source->editor().document(), &QTextDocument::contentsChanged, path_, &EntityViewPath::clear_result_mark);
      place(source);
      break;
    }
    case EntityViewState::NotFound:
      place(not_found_page(setup_.style, setup_.entity_type, this));
      break;
    default:
      break;
  }
  state_ = state;
  return true;
}

// Placing the page already shown does nothing. Without this check the page would be removed and
// then deleted.
void EntityView::place(QWidget* page) {
  if (page_ == page) return;
  if (page_ != nullptr) {
    content_->removeWidget(page_);
    // The detail page is cached in detail_scroll_ and only hidden, so its elements are reused.
    // Every other page is deleted, and a logs page is stopped first so its stream ends.
    if (page_ == detail_scroll_) {
      page_->hide();
    } else {
      if (auto* logs = dynamic_cast<LogsView*>(page_)) logs->stop();
      page_->hide();
      page_->deleteLater();
    }
  }
  page_ = page;
  content_->addWidget(page_, 1);
  page_->show();
}

void EntityView::show_detail() {
  const auto* unreadable = object_ ? object_->get_if<Entity::Unreadable>() : nullptr;
  if (unreadable == nullptr) {
    place(detail_page());
    return;
  }
  // If the same unreadable reason is already shown, no page is rebuilt. unreadable_page_ is a
  // QPointer, so once place() has deleted that page the comparison fails and a new one is built.
  if (page_ != nullptr && page_ == unreadable_page_ && unreadable_reason_ == unreadable->reason) return;
  unreadable_reason_ = unreadable->reason;
  unreadable_page_ = unreadable_page(setup_.style, setup_.entity_type, unreadable->reason, this);
  place(unreadable_page_);
}

QWidget* EntityView::detail_page() {
  // Built once, on first use, then reused, so returning to the detail page keeps its elements.
  if (detail_scroll_ != nullptr) return detail_scroll_;
  const auto identity = setup_.entity_type.extract_id();
  // Without an identity the elements get an empty name.
  detail_items_ = elements::detail::ToDetail::to_detail(setup_.entity_type, identity ? identity->name : std::string(),
                                                        setup_.style, setup_.background, this, setup_.actions);
  detail_scroll_ = stacked_page(setup_.style, detail_items_, this);
  // A copy received before the page was first built is loaded right away; later copies arrive
  // through refresh_object.
  if (object_) elements::common::reloader::reload_all(detail_items_, *object_);
  return detail_scroll_;
}

void EntityView::drop_events() {
  // The handler id is cleared first, so a second call does nothing.
  auto id = std::exchange(events_handler_, std::nullopt);
  auto events = setup_.entity_type.to_event_type();
  if (!id || !events) return;
  if (auto backend = setup_.background.lock()) backend->drop_rowset_handler(*events, *id);
}

void EntityView::set_back(EntityType kind) {
  back_ = std::move(kind);
  path_->back_button().show();
}

void EntityView::back() {
  // Nothing happens when no Back target is set or the user keeps the unsaved edits.
  if (!back_ || !may_leave_source()) return;
  controls::hyper_link::HyperLinkEvent event{*back_, controls::hyper_link::modifier_flags_from(QApplication::keyboardModifiers()),
                                             controls::hyper_link::PAGE_DEFAULT};
  // The user has already agreed to discard, so the document is marked unmodified and those edits
  // are not asked about again.
  if (auto* source = source_view()) source->editor().document()->setModified(false);
  show_entity(event);
}

void EntityView::save() {
  auto* source = source_view();
  // Save only applies while the YAML page is shown.
  if (source == nullptr || state_ != EntityViewState::Source) return;
  const QString text = source->text();
  const std::string yaml = text.toStdString();
  // Text that does not parse is reported here and nothing is sent. SaveFailed turns the Save
  // button back on.
  if (auto error = yaml_error(yaml)) {
    path_->set_state(EntityViewState::SaveFailed);
    if (setup_.notify) setup_.notify(watcher::TaskResult::Error{"Error parse yaml", *error});
    return;
  }
  path_->set_state(EntityViewState::Saving);
  QPointer<EntityView> self(this);
  // A tab closed while saving shows nothing more, but a failure still reaches the window.
  auto answer = save_answer([self, text, notify = setup_.notify](const watcher::SaveResult& result) {
    if (self) {
      self->on_saved(result, text);
    } else if (notify && result.result.is<watcher::TaskResult::Error>()) {
      notify(result.result);
    }
  });
  auto backend = setup_.background.lock();
  // With the backend gone, the answer is built here, so the spinner still stops and the failure is
  // still notified.
  if (!backend) {
    on_saved({watcher::TaskResult::Error{"error update yaml", "The connection to the cluster is closed."}, std::nullopt, {}},
             text);
    return;
  }
  // The patch carries the editor's base text together with the edited text, from which the backend
  // works out the change.
  backend->send_action(
      watcher::TaskAction::Patch{setup_.entity_type, source->editor().base().toStdString(), yaml, std::move(answer)});
}

void EntityView::on_saved(const watcher::SaveResult& saved, const QString& sent) {
  const auto& result = saved.result;
  // Info results leave the save state as it is; only Done or a failure ends the save.
  if (result.is<watcher::TaskResult::Info>()) return;
  const bool done = result.is<watcher::TaskResult::Done>();
  // After a write the page shows what the server stored, so that the next save starts from it.
  // Before the mark: the mark goes with any change of the text after it.
  if (saved.saved_yaml) {
    if (auto* source = source_view()) source->editor().rebase(sent, QString::fromStdString(*saved.saved_yaml));
  }
  path_->set_state(done ? EntityViewState::Saved : EntityViewState::SaveFailed);
  if (!done && setup_.notify) setup_.notify(result);
  if (saved.info && setup_.notify) setup_.notify(*saved.info);
  if (!saved.warnings.empty() && setup_.notify) {
    // All warnings are joined, one per line, into a single notification.
    setup_.notify(watcher::TaskResult::Info{"warning update yaml", fmt::format("{}", fmt::join(saved.warnings, "\n"))});
  }
}

// The type of the current page decides: each of these returns null when a different page is shown.
SourceView* EntityView::source_view() const { return dynamic_cast<SourceView*>(page_); }
LogsView* EntityView::logs_view() const { return dynamic_cast<LogsView*>(page_); }
controls::table::Table* EntityView::events_table() const { return qobject_cast<controls::table::Table*>(page_); }

// Runs only once. It drops the object's handler by id_, drops the events handler if that page is
// shown, stops the detail elements and ends any log stream.
void EntityView::stop() {
  if (stopped_) return;
  stopped_ = true;
  if (auto backend = setup_.background.lock()) {
    backend->drop_rowset_handler(setup_.entity_type, id_);
  }
  if (state_ == EntityViewState::Events) drop_events();
  elements::common::reloader::stop_all(detail_items_);
  if (auto* logs = logs_view()) logs->stop();
}

// Any click in the tab selects its panel before the normal handling runs.
void EntityView::mousePressEvent(QMouseEvent* event) {
  select_panel();
  TabView::mousePressEvent(event);
}

}  // namespace panels::entity
