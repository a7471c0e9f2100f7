#pragma once

// Qt 6.4 describes a widget that draws a link's text itself (the links of tables' detail pages,
// a namespace under an object's name) as an unnamed filler that nothing can press. What
// assistive tools see here instead: a link named by its text, with a press action that opens
// it as a plain click does; a link without text, which shows nothing, is not shown to them.

class QString;

namespace controls::accessible::link {

// Implemented by the link widget.
class Link {
 public:
  virtual QString accessible_text() const = 0;
  // Opens the link as a click without modifier keys does.
  virtual void press() = 0;

 protected:
  ~Link() = default;
};

// Every widget that implements Link answers with this interface. Call once QApplication is
// constructed.
void install();

}  // namespace controls::accessible::link
