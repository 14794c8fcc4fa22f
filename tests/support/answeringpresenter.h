// A presenter that records the messages shown and answers the questions with the answers
// queued, Yes when none is.
#pragma once

#include "context/librarymessage.h"

#include <QString>
#include <deque>
#include <vector>

namespace tresvia::test {

class AnsweringPresenter : public MessagePresenter {
public:
    int present(const QString& text, const QString&, int flags) override
    {
        shown.push_back(text);
        if ((flags & MessageBoxFlags::ButtonMask) == MessageBoxFlags::Ok)
            return MessageBoxResult::Ok;
        if (answers.empty())
            return MessageBoxResult::Yes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // A choice is answered with the index queued, the escape choice when none is.
    int choose(const QString& text, const QString&, const QStringList&, int escapeChoice) override
    {
        shown.push_back(text);
        if (answers.empty())
            return escapeChoice;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<QString> shown;
    std::deque<int> answers;
};

}  // namespace tresvia::test
