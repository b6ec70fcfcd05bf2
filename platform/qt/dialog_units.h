// Dialog units to pixels, as the desktop maps a template: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height. Plain arithmetic, no Qt.
#pragma once

#include "resources/resource_types.h"

namespace zo::qt {

// The font's average character width and height in pixels (what 4 horizontal / 8 vertical units span).
struct DialogBaseUnits {
    int x = 1, y = 1;
};

// From the pixel width of the 52 letters "A".."Z" "a".."z" and the font's height, rounded as the desktop
// rounds the average width; never below one pixel.
DialogBaseUnits BaseUnitsFromMetrics(int alphabetWidth, int fontHeight);

// units * pixels / per, rounded to the nearest pixel (halves away from zero).
int ScaleUnits(int units, int pixels, int per);
inline int UnitsToPixelsX(int units, DialogBaseUnits base) {
    return ScaleUnits(units, base.x, 4);
}
inline int UnitsToPixelsY(int units, DialogBaseUnits base) {
    return ScaleUnits(units, base.y, 8);
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

// Where a control of a template stands in the dialog's client area.
PixelRect ControlPixels(const res::ControlTemplate& control, DialogBaseUnits base);
// The client area of the dialog: the template's size, or (size 0) its controls' extent plus a margin.
PixelRect ClientPixels(const res::DialogTemplate& dialog, DialogBaseUnits base);

}  // namespace zo::qt
