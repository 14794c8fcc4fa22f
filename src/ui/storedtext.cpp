#include "ui/storedtext.h"

#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace tresvia {

namespace {
// The limit the box was built with, remembered the first time it shows a text.
const char* const kTypingLimit = "typingLimit";
}  // namespace

void ShowStoredText(QLineEdit* edit, const QString& text)
{
    // A masked box (a date) is as long as its mask.
    if (!edit->inputMask().isEmpty()) {
        edit->setText(text);
        return;
    }
    QVariant typingLimit = edit->property(kTypingLimit);
    if (!typingLimit.isValid()) {
        typingLimit = edit->maxLength();
        edit->setProperty(kTypingLimit, typingLimit);
    }
    edit->setMaxLength(std::max<int>(typingLimit.toInt(), int(text.size())));
    edit->setText(text);
}

}  // namespace tresvia
