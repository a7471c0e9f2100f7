#pragma once

// controls::table::Table, the one list widget of the program: a live table over the shared rows
// of one row set. Its creator sets the target (the panel that shows it) before showing it and places
// it in a layout; follow_rows() (table_feed.h) keeps the rows watched while it shows them. The table
// follows the rows by itself: whatever they did since it last looked is taken at most 30 times a
// second and drawn in one paint, where it changed what is visible; a table out of sight takes them
// when it shows again. Rows that come or go above the visible ones leave the first visible object
// in its place (unless the view is at the top, which stays at the top); so do the rows shown anew
// at once (a sort, a namespace's rows removed, more changes than the journal keeps), where the
// object is found again by its identity. A sort asked for by this table's own header instead keeps
// the selected row in view where it was drawn, when it was in view. The find bar calls set_filter.
//
// The selection belongs to the objects, not to row numbers: it follows its rows through inserts,
// moves and deletes, and is restored by uid after a reload, a sort or a filter; where it goes never
// scrolls the view, only the user does. A right-click opens the context menu when the table has
// actions; the menu acts on the objects selected when it opened. Tab and Shift+Tab leave the
// table for the next or previous control; the arrow keys move inside it.
// Links in cells send their target to the table's target; every press of the primary button also
// tells the creator to make the table's panel the current one (select_panel).

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTableView>
#include <QTimer>

#include "app/controls/style.h"
#include "app/controls/table/table_actions.h"
#include "app/controls/table/table_model.h"
#include "background/entity/entity.h"
#include "app/controls/table/table_rows.h"

namespace controls::context_menu {
struct ContextMenuItem;
}

namespace controls::table {

class CellDelegate;
class TableHeader;

class Table final : public QTableView {
  Q_OBJECT

 public:
  // A table without actions shows no context menu.
  Table(style::Style style, row_set::RowSet rows, std::shared_ptr<TableActions> actions = nullptr,
        QWidget* parent = nullptr);
  ~Table() override;

  // The receiver of navigation (a hyper_link::ShowEntityReceiver), held weakly. A table without
  // target ignores link clicks and modified clicks.
  void set_target(QObject* target);
  QObject* target() const { return target_; }

  // Sets this table's name filter (the empty text clears it).
  void set_filter(const QString& text);
  // Shows what the rows did since the last frame, now.
  void catch_up();

  // The selected row numbers, ascending.
  std::vector<int> selected() const;
  // Copies of the objects of the selected rows, in row order; rows the rows no longer have are skipped.
  std::vector<entity::Entity> selected_entity() const;
  // The value the rows list.
  entity::EntityType selected_entity_type() const;

  TableModel& table_model() const { return *model_; }
  // The time ages are shown against (tests pass their own).
  void set_clock(Now now);

 signals:
  // The primary button went down on the table (a table with a target only).
  void select_panel();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  struct MenuSelection;
  // What one row of the viewport shows, to tell what a catch-up changed on screen.
  struct Drawn {
    const void* row;
    int top;
    int height;
    bool selected;
    bool hovered;  // its link underlined
  };

  void schedule_catch_up();
  std::vector<Drawn> drawn() const;
  // Brings the viewport from what it showed to what it shows now, touching only what changed.
  void redraw(const std::vector<Drawn>& before, const std::vector<Drawn>& after);

  // The first visible object is kept across a reset of the model by its identity, or after a sort
  // this table asked for, the selected row in view: its place is taken before (hold_place) and
  // found again after (keep_place).
  void hold_place();
  void keep_place();
  // Of the rows in view (`rows`, the first at row number `first`), the selected one the user looks
  // at: the current row when it is selected, else the first selected; nothing when none is.
  std::optional<std::size_t> selected_in_view(const std::vector<Drawn>& rows, int first) const;
  // The header shows how the rows are sorted, whichever table sorted them.
  void show_sort();

  void select_only(int row);
  // The uids of the selected rows, taken when the user changes the selection.
  void capture_selection();
  // Selects the rows of the remembered uids after the rows were shown anew.
  void restore_selection();
  // Rows holding a multi-line title are as high as it needs in its column.
  bool has_multi_line();
  // Fits the height of a row to its multi-line title; true when it changed.
  bool fit_row(int row);
  // Only the rows in view are fitted: a table of many thousand rows is never measured whole.
  void fit_visible_rows();
  void schedule_fit();
  void fit_first_column();
  // The link target under the point, when the point is on a link's text.
  std::optional<entity::EntityType> link_at(const QPoint& pos) const;
  // The cells in view that change as time passes, found where the rows in view hold them now:
  // the age cells, or the warning cells' dots.
  enum class Ticking { Ages, Dots };
  QRegion ticking_in_view(Ticking cells) const;
  void tick_ages();
  void tick_pulse();
  // The link under the pointer is the one underlined, also after rows or columns moved under a
  // pointer at rest, so that the underline shows what a click there opens.
  QModelIndex link_under_pointer() const;
  void follow_pointer();
  void set_hovered_link(const QModelIndex& index);

  std::shared_ptr<const MenuSelection> menu_selection() const;
  std::vector<context_menu::ContextMenuItem> menu_items(std::shared_ptr<const MenuSelection> chosen);
  void navigate(const MenuSelection& chosen, std::uint8_t tab, std::uint64_t flags) const;
  std::optional<entity::Entity> object_now(const MenuSelection& chosen) const;
  void delete_chosen(const MenuSelection& chosen);

  style::Style style_;
  std::shared_ptr<TableActions> actions_;
  TableModel* model_;
  CellDelegate* delegate_;
  TableHeader* header_;
  QPointer<QObject> target_;
  QPersistentModelIndex hovered_link_;
  // Where the pointer rests in the viewport, while it is there.
  std::optional<QPoint> pointer_;

  // Where rows in view were drawn before a reset: the first one's row number and the tops of it
  // and of the rows after it.
  struct Place {
    int first;
    std::vector<int> tops;
  };
  std::optional<Place> place_;

  std::vector<row_set::RowUid> selected_uids_;
  std::optional<row_set::RowUid> current_uid_;
  bool applying_change_ = false;
  bool catching_up_ = false;
  bool fit_scheduled_ = false;
  // Hidden since last shown: the rows' changes wait in the journal until the table shows again.
  bool out_of_sight_ = false;
  // Heights measured, by row and column width; a row's handle keeps its address from being reused.
  struct Fitted {
    TableModel::Handle row;
    int width;
    int height;
  };
  std::unordered_map<const void*, Fitted> fitted_;
  bool restoring_ = false;
  std::optional<bool> multi_line_;

  QTimer age_timer_{this};
  QTimer pulse_timer_{this};
  QTimer frame_timer_{this};
  QElapsedTimer frame_clock_;
  QElapsedTimer pulse_clock_;
};

}  // namespace controls::table
