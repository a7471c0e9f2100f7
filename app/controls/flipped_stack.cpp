/*
 * Builds the stack's vertical layout with no margins, its items packed against the top edge.
 */
#include "app/controls/flipped_stack.h"

namespace elements::common::flipped_stack {

FlippedStack::FlippedStack(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setAlignment(Qt::AlignTop);
}

}  // namespace elements::common::flipped_stack
