// Sizing of the forms' tool buttons to their glyph and caption.
#pragma once

class QWidget;
class QAbstractButton;

namespace tresvia {

// For tool buttons only (the speed buttons of the forms' tool bars): the width becomes the
// glyph's width plus the caption's width in the form's font plus 12. Other buttons keep theirs.
void FitButtonWidth(const QWidget* form, QAbstractButton* button);

}  // namespace tresvia
