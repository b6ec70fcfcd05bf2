/*
 * Holds the front end in force and a count of running modal scopes; nested dialogs keep ModalOpen
 * true until the last scope ends.
 */
#include "ui/front_end.h"

namespace zo::ui {
namespace {
FrontEnd* current = nullptr;
int modalDepth = 0;
}  // namespace

FrontEnd* frontEnd() {
    return current;
}

void SetFrontEnd(FrontEnd* fe) {
    current = fe;
}

bool ModalOpen() {
    return modalDepth > 0;
}

ModalScope::ModalScope() {
    ++modalDepth;
}

ModalScope::~ModalScope() {
    --modalDepth;
}

}  // namespace zo::ui
