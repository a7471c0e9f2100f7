#pragma once

// The interface of every element of a detail page, and the list of elements a page keeps.
// A page is a vertical stack of elements; each element is a widget that refreshes itself from
// every new copy of the object, gives its widget to the page and releases what it holds when
// the page goes. The page never looks into the object: the elements do.

#include <concepts>
#include <utility>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "background/entity/entity.h"

namespace elements::common::reloader {

class ElementReloader {
 public:
  virtual ~ElementReloader() = default;

  // Refresh from this copy of the object. Each element reads only what it shows; a variant
  // it does not expect leaves it as it was unless its own description says otherwise.
  virtual void reload(const entity::Entity& entity) = 0;
  // The element's own widget, which the page stacks.
  virtual QWidget* view() = 0;
  // Release live resources (row-set handlers) before the page goes; most elements hold none.
  virtual void stop() = 0;
};

template <typename T>
concept Element = std::derived_from<T, QWidget> && std::derived_from<T, ElementReloader>;

// One element of a list. The page that stacks the element's view becomes its Qt parent; until
// then the handle owns it, and dropping the handle deletes an element that no page took. Once
// the page has deleted the widget, the handle's operations do nothing.
class ElementHandle {
 public:
  template <Element T>
  explicit ElementHandle(T* element) : widget_(element), reloader_(element) {}
  ~ElementHandle();
  ElementHandle(ElementHandle&& other) noexcept
      : widget_(std::exchange(other.widget_, nullptr)), reloader_(std::exchange(other.reloader_, nullptr)) {}
  ElementHandle& operator=(ElementHandle&& other) noexcept;
  ElementHandle(const ElementHandle&) = delete;
  ElementHandle& operator=(const ElementHandle&) = delete;

  void reload(const entity::Entity& entity) const;
  // Null once the widget is gone.
  QWidget* view() const;
  void stop() const;

 private:
  void release();

  QPointer<QWidget> widget_;
  ElementReloader* reloader_;
};

// The elements of one page (or one container block) in top-to-bottom order: the order of the
// stacked views, of reload calls and of stop calls.
using ElementList = std::vector<ElementHandle>;

// Every element in list order, each with the same copy (copies share the object read-only).
void reload_all(const ElementList& elements, const entity::Entity& entity);
void stop_all(const ElementList& elements);

}  // namespace elements::common::reloader
