#pragma once

// The navigation message of the interface: what to show, which of its pages, and the
// modifier keys held when it was asked for. Tables, links, context menus and the detail
// view's Back send it to a receiver (the panel of tabs), which decides where it opens.

#include <cstdint>

#include <QObject>
#include <Qt>

#include "background/entity/entity_type.h"

namespace controls::hyper_link {

// Modifier bits as the platform's event flags number them; Ctrl on Linux stands for Command.
inline constexpr std::uint64_t SHIFT_FLAG = 0x20000;
inline constexpr std::uint64_t CONTROL_FLAG = 0x40000;
inline constexpr std::uint64_t OPTION_FLAG = 0x80000;
inline constexpr std::uint64_t COMMAND_FLAG = 0x100000;

// The page of an object to open.
inline constexpr std::uint8_t PAGE_DEFAULT = 0;
inline constexpr std::uint8_t PAGE_LOGS = 1;
inline constexpr std::uint8_t PAGE_YAML = 2;
inline constexpr std::uint8_t PAGE_EVENTS = 3;

struct HyperLinkEvent {
  entity::EntityType entity_type;
  std::uint64_t modifier_flags = 0;
  std::uint8_t tab = PAGE_DEFAULT;
};

// Where a receiver opens the event's target.
enum class Placement { SelectedTab, NewTab, NextPanel };

inline Placement placement_of(std::uint64_t modifier_flags) {
  const bool command = (modifier_flags & COMMAND_FLAG) != 0;
  const bool shift = (modifier_flags & SHIFT_FLAG) != 0;
  if (command && shift) return Placement::NextPanel;
  if (command) return Placement::NewTab;
  return Placement::SelectedTab;
}

// The event flags of Qt's keyboard modifiers: Ctrl is Command, Meta is Control, Alt is Option.
inline std::uint64_t modifier_flags_from(Qt::KeyboardModifiers modifiers) {
  std::uint64_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= SHIFT_FLAG;
  if (modifiers & Qt::ControlModifier) flags |= COMMAND_FLAG;
  if (modifiers & Qt::MetaModifier) flags |= CONTROL_FLAG;
  if (modifiers & Qt::AltModifier) flags |= OPTION_FLAG;
  return flags;
}

// What a navigation target implements. Senders hold the receiver weakly (a QPointer to the
// QObject that implements it) and do nothing when it is gone.
class ShowEntityReceiver {
 public:
  virtual void show_entity(const HyperLinkEvent& event) = 0;
  // The user pressed into a view that navigates to this receiver: its panel becomes the current one.
  virtual void select_panel() {}

 protected:
  ~ShowEntityReceiver() = default;
};

// Hands the event to `target` when it is alive and a receiver.
inline void send_show_entity(QObject* target, const HyperLinkEvent& event) {
  if (auto* receiver = dynamic_cast<ShowEntityReceiver*>(target)) receiver->show_entity(event);
}

// Tells `target` of a press when it is alive and a receiver.
inline void send_select_panel(QObject* target) {
  if (auto* receiver = dynamic_cast<ShowEntityReceiver*>(target)) receiver->select_panel();
}

}  // namespace controls::hyper_link
