#pragma once

// The fonts of the interface. Sizes are in device-independent pixels (one pixel per point of
// the design), never in points, so text has the same size on every screen setting.

#include <QFont>

namespace controls::fonts {

// Inter as the program carries it (without contextual alternates, so names are drawn with their
// own characters), else the default sans family. A weight below Normal is Inter's Light face;
// characters Inter lacks are drawn by an installed font that has them, light text's in its
// regular weight.
QFont ui_font(double pixel_size, QFont::Weight weight = QFont::Normal);

// The fixed-width font of YAML, logs and code: DejaVu Sans Mono, else the system's fixed font.
QFont mono_font(double pixel_size);

// The family ui_font uses: "Tirzo Inter", the program's copy of Inter, once it is loaded.
QString ui_family();

}  // namespace controls::fonts
