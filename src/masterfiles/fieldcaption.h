// The words a form shows beside a field, so that a message about the field uses them: "Teléfonos"
// on "Datos principales", "Persona de contacto" on "Datos adicionales".
#pragma once

#include <QString>

class QTabWidget;
class QWidget;

namespace tresvia {

// The field's caption: the label that names it as its buddy, else the label on its row just to
// its left, else a check box's own text; without its Alt mark, colon and blanks.
QString FieldCaption(const QWidget* control);
// The caption of the page of `pages` that holds the control; empty when none does.
QString FieldPageCaption(const QWidget* control, const QTabWidget* pages);
// The caption followed by its page in brackets, when it is on one.
QString FieldCaptionOnPage(const QWidget* control, const QTabWidget* pages);

}  // namespace tresvia
