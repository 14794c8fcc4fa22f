// What the parts of the master-file form base share: its measures and the makers of its plain
// controls and questions.
#pragma once

#include <QString>
#include <QStyle>

class QFrame;
class QToolButton;
class QWidget;

namespace tresvia::archiv {

inline constexpr int FilesModule = 901;  // the authorizations of the master files
inline constexpr int ClientWidth = 710;
inline constexpr int ClientHeight = 417;
inline constexpr int TitleHeight = 22;
inline constexpr int StatusHeight = 20;
inline constexpr int ListWidth = 361;
inline const QString kDescription = QStringLiteral("Descrip");

// A flat button that takes no focus, with its glyph beside the caption.
QToolButton* flatButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap glyph, const QString& hint = {});
// A frameless panel.
QFrame* panel(QWidget* parent);
// Asks the question with Yes and No; true on Yes.
bool askYesNo(const QString& question);

}  // namespace tresvia::archiv
