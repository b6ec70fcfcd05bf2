/*
 * Turns a template's face name and point size into a QFont and measures it for the dialog units.
 * Substitutes for two old faces are registered with Qt before the font is made.
 */
#include "platform/qt/dialog_font.h"

#include <QFontMetrics>
#include <QStringList>

#include "platform/qt/qt_text.h"

namespace zo::qt {
namespace {

void SubstituteOldFaces() {
    // The initializer runs on the first call; later calls find it done.
    static const bool done = [] {
        // Faces with the metrics of the old desktop's sans serif first.
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                               QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")};
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
        QFont::insertSubstitutions(QStringLiteral("MS Shell Dlg"), sans);
        return true;
    }();
    (void)done;
}

}  // namespace

QFont DialogFont(const res::DialogTemplate& dialog) {
    SubstituteOldFaces();
    QFont font(dialog.font.empty() ? QStringLiteral("MS Sans Serif") : FromCp1252(dialog.font));
    font.setStyleHint(QFont::SansSerif);
    // A size of zero or less becomes 8 points.
    font.setPointSize(dialog.fontPoints > 0 ? dialog.fontPoints : 8);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // An alphabet 312 pixels wide gives (312 / 26 + 1) / 2 = 6 pixels across.
    return BaseUnitsFromMetrics(alphabet, metrics.height());
}

}  // namespace zo::qt
