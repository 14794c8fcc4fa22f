// Pictures of every form of the desk, for the README and for a person to check the forms with
// the sample data: each form is opened as a person would open it, drawn by Qt itself (so no
// display or screen-capture tool is needed) and closed again.
#pragma once

#include <QStringList>

namespace tresvia {

class DeskWindow;

// Writes the PNG files into the folder (made when missing) and returns their names. Throws
// Error when one cannot be written.
QStringList takeScreenshots(DeskWindow& window, const QString& folder);

}  // namespace tresvia
