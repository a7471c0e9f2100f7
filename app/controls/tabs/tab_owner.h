#pragma once

// What a tab strip asks of its owner (the panel of tabs). The strip holds its owner weakly, as
// a QPointer to the QObject that implements TabOwner, and does nothing once it is gone.

#include <boost/uuid/uuid.hpp>

#include <memory>

class QObject;

namespace controls::tabs {

// The open object behind a tab as its owner keeps it. When a tab is dragged into another
// panel's strip, the strip takes it from the source owner and gives it to the destination
// owner without looking inside.
class TabEntity {
 public:
  virtual ~TabEntity() = default;
};

class TabOwner {
 public:
  // The user selected the tab with this id.
  virtual void select_tab(const boost::uuids::uuid& id) = 0;
  // The user pressed the tab's close button; the strip leaves removing it to the owner.
  virtual void close_tab(const boost::uuids::uuid& id) = 0;
  // Removes the open object of the tab from the owner and returns it; null when there is none.
  virtual std::shared_ptr<TabEntity> steal_entity(const boost::uuids::uuid& id) = 0;
  // Takes in an object stolen from another owner and shows it; null does nothing.
  virtual void add_entity(std::shared_ptr<TabEntity> entity) = 0;

 protected:
  ~TabOwner() = default;
};

// The owner behind a weak reference, or null when it is gone or is no owner.
TabOwner* tab_owner(QObject* object);

}  // namespace controls::tabs
