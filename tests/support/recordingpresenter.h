// Installs a presenter that records the messages shown, for as long as the test runs.
#pragma once

#include "context/librarymessage.h"

#include <QString>
#include <memory>
#include <vector>

namespace tresvia::test {

struct ShownMessage {
    QString text;
    QString caption;
    int flags;
};

// Records every call in order and always answers Ok, so code waiting on a choice carries on as if
// Ok were chosen.
class RecordingPresenter : public MessagePresenter {
public:
    int present(const QString& text, const QString& caption, int flags) override {
        shown.push_back({text, caption, flags});
        return MessageBoxResult::Ok;
    }
    std::vector<ShownMessage> shown;
};

class ScopedRecordingPresenter {
public:
    // presenter_ is declared before previous_, so it is built first and can be handed to
    // setMessagePresenter in the same initializer list.
    ScopedRecordingPresenter()
        : presenter_(std::make_shared<RecordingPresenter>()), previous_(setMessagePresenter(presenter_)) {}
    // Passes back whatever setMessagePresenter returned in the constructor, so the recording ends
    // with this object.
    ~ScopedRecordingPresenter() { setMessagePresenter(previous_); }
    ScopedRecordingPresenter(const ScopedRecordingPresenter&) = delete;
    ScopedRecordingPresenter& operator=(const ScopedRecordingPresenter&) = delete;
    // The messages shown so far, in the order they were presented.
    const std::vector<ShownMessage>& shown() const { return presenter_->shown; }

private:
    std::shared_ptr<RecordingPresenter> presenter_;
    std::shared_ptr<MessagePresenter> previous_;
};

}  // namespace tresvia::test
