#include "app/panels/entity_tab_factory.h"

#include <boost/uuid/random_generator.hpp>

#include <QLabel>
#include <QVBoxLayout>

#include "app/controls/fonts.h"
#include "background/entity/entity_id.h"

namespace panels {

namespace {

// Names the object until its detail view exists.
class ObjectPlaceholder final : public TabView {
 public:
  explicit ObjectPlaceholder(const DetailTabRequest& request) : id_(boost::uuids::random_generator()()) {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(controls::fonts::ui_font(13));
    label->setStyleSheet(QString("color: %1;").arg(request.style.detail.caption.name()));
    const auto identity = request.entity_type.extract_id();
    label->setText(QString::fromStdString(request.entity_type.name() + " " + (identity ? identity->name : "")));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
  }

  const boost::uuids::uuid& id() const override { return id_; }
  void refresh() override {}
  void stop() override {}

 private:
  boost::uuids::uuid id_;
};

}  // namespace

TabView* make_entity_tab(DetailTabRequest request) { return new ObjectPlaceholder(request); }

}  // namespace panels
