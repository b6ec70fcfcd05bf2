#include "platform/qt/dialog_units.h"

#include <algorithm>
#include <cstdint>

namespace zo::qt {
namespace {

constexpr int kLetters = 26;
// A template sized by its controls keeps this many units free right and below them.
constexpr int kAutoMarginUnits = 4;

}  // namespace

DialogBaseUnits BaseUnitsFromMetrics(int alphabetWidth, int fontHeight) {
    // The width of 52 letters halved, as the desktop averages it: (w / 26 + 1) / 2.
    const int averageWidth = (std::max(0, alphabetWidth) / kLetters + 1) / 2;
    return {std::max(1, averageWidth), std::max(1, fontHeight)};
}

int ScaleUnits(int units, int pixels, int per) {
    if (per == 0) return 0;
    const std::int64_t product = static_cast<std::int64_t>(units) * pixels;
    const std::int64_t half = per / 2;
    const std::int64_t rounded = product >= 0 ? (product + half) / per : -((-product + half) / per);
    return static_cast<int>(rounded);
}

PixelRect ControlPixels(const res::ControlTemplate& control, DialogBaseUnits base) {
    const int left = UnitsToPixelsX(control.x, base), top = UnitsToPixelsY(control.y, base);
    // Edges are mapped, not sizes, so that controls that touch in units touch in pixels.
    return {left, top, UnitsToPixelsX(control.x + control.width, base) - left,
            UnitsToPixelsY(control.y + control.height, base) - top};
}

PixelRect ClientPixels(const res::DialogTemplate& dialog, DialogBaseUnits base) {
    int width = dialog.width, height = dialog.height;
    if (width <= 0 || height <= 0) {
        int right = 0, bottom = 0;
        for (const res::ControlTemplate& c : dialog.controls) {
            right = std::max(right, c.x + c.width);
            bottom = std::max(bottom, c.y + c.height);
        }
        if (width <= 0) width = right + kAutoMarginUnits;
        if (height <= 0) height = bottom + kAutoMarginUnits;
    }
    return {0, 0, UnitsToPixelsX(width, base), UnitsToPixelsY(height, base)};
}

}  // namespace zo::qt
