// The order the keyboard takes through a form: the order a person reads it in, not the order its
// widgets happened to be made in.
#pragma once

#include <QWidget>
#include <vector>

namespace tresvia {

// The widgets under `area` that Tab may reach, in reading order: rows from the top, left to right
// within a row (widgets side by side whose tops differ by less than the first one's height share
// a row). Hidden ones are listed too, so that a field shown later falls into its place. The parts
// of a composite field (a combo box's text, a grid's viewport) are left to their field.
std::vector<QWidget*> TabStopsInReadingOrder(QWidget* area);

// Sets the Tab order to follow `widgets` as given.
void ChainTabOrder(const std::vector<QWidget*>& widgets);

// True for a push or tool button: what Enter passes over on its way between fields.
bool IsCommandButton(const QWidget* widget);

// Moves the focus from `from` to the next (or previous) field of its window in the Tab order,
// passing over command buttons: Enter and the arrows go from field to field, and a button is
// pressed only by a person who went to it on purpose. Stays put when no other field takes it.
void FocusNextField(QWidget* from, bool forward);

}  // namespace tresvia
