#pragma once

// The text wall of a ConfigMap's or Secret's page: a caption, then one title per key, the key
// above its value. Reloads keep the title of every key that stays, remove the titles of keys
// that went and append titles for new keys. A Secret's values are hidden until clicked.
//
// Anyone who may create a ConfigMap can give it tens of thousands of keys: the wall shows at
// most MAX_TITLES of them (the first in key order, then keys as they arrive) and a line
// "… and N more" for the rest, which the YAML page shows whole.

#include <cstddef>
#include <map>
#include <string>

#include <QLabel>
#include <QString>
#include <QWidget>

#include "app/controls/style.h"
#include "app/elements/common/reloader.h"
#include "app/elements/common/title.h"

namespace elements::common::title_wall {

class TitleWall final : public QWidget, public reloader::ElementReloader {
 public:
  static constexpr std::size_t MAX_TITLES = 100;

  TitleWall(QString title, bool secret, controls::style::Style style, QWidget* parent = nullptr);

  // Shows the entries of a ConfigMap or a Secret; any other object has none.
  void reload(const entity::Entity& entity) override;
  QWidget* view() override { return this; }
  void stop() override {}

  QLabel& caption() { return *caption_; }
  const std::map<std::string, title::Title*>& titles() const { return titles_; }
  // The "… and N more" line, hidden while every key has its title.
  QLabel& more_note() { return *more_; }
  std::size_t more() const { return more_count_; }

 private:
  void show_more(std::size_t count);

  controls::style::Style style_;
  bool secret_;
  QLabel* caption_;
  // The title of each key shown; the titles are children of the wall.
  std::map<std::string, title::Title*> titles_;
  QLabel* more_;
  std::size_t more_count_ = 0;
};

}  // namespace elements::common::title_wall
