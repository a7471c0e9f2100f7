/*
 * The handle frees its element itself only while no parent has taken it. A move leaves the source
 * empty. Each forwarding call checks the widget's QPointer first, so a call after the page has
 * deleted the widget does nothing.
 */
#include "app/elements/common/reloader.h"

namespace elements::common::reloader {

ElementHandle::~ElementHandle() { release(); }

ElementHandle& ElementHandle::operator=(ElementHandle&& other) noexcept {
  if (this != &other) {
    // Frees what this handle held before, if no page took it; the moved-from handle is left null,
    // so its destructor does nothing.
    release();
    widget_ = std::exchange(other.widget_, nullptr);
    reloader_ = std::exchange(other.reloader_, nullptr);
  }
  return *this;
}

void ElementHandle::release() {
  // An element still without a parent was never stacked: nobody else will free it.
  if (widget_ != nullptr && widget_->parent() == nullptr) delete widget_.data();
  widget_ = nullptr;
  reloader_ = nullptr;
}

void ElementHandle::reload(const entity::Entity& entity) const {
  // The QPointer turns null when the widget is destroyed, so the reloader is not reached after the
  // page has deleted it.
  if (widget_ != nullptr) reloader_->reload(entity);
}

QWidget* ElementHandle::view() const { return widget_ != nullptr ? reloader_->view() : nullptr; }

void ElementHandle::stop() const {
  if (widget_ != nullptr) reloader_->stop();
}

void reload_all(const ElementList& elements, const entity::Entity& entity) {
  for (const auto& element : elements) element.reload(entity);
}

void stop_all(const ElementList& elements) {
  for (const auto& element : elements) element.stop();
}

}  // namespace elements::common::reloader
