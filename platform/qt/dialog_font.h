// The font a dialog template names, as Qt finds it here, and the dialog units it gives.
#pragma once

#include <QFont>

#include "platform/qt/dialog_units.h"
#include "resources/resource_types.h"

namespace zo::qt {

// The template's face and size; faces of the old desktop are replaced by ones of the same build.
QFont DialogFont(const res::DialogTemplate& dialog);
DialogBaseUnits BaseUnitsOf(const QFont& font);

}  // namespace zo::qt
