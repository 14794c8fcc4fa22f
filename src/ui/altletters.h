// The Alt letters of a window: which ones its tabs, buttons and captions take, and a free one for
// a caption that comes from elsewhere (a page named by the users' own settings).
#pragma once

#include <QString>

class QWidget;

namespace tresvia {

// The Alt letter of a caption ("Códig&o" gives "o", lower case); empty when it has none. A doubled
// "&" is text.
QString AltLetterOf(const QString& caption);
// The lower-case Alt letters taken by the tabs, buttons and captions with a buddy in the window.
QString AltLettersInUse(const QWidget* window);
// A plain caption (every "&" of it is text) marked with an Alt letter that `used` does not hold:
// the first free initial of a word, else the first free letter; none when no letter is free.
QString WithAltLetter(const QString& caption, const QString& used);

}  // namespace tresvia
