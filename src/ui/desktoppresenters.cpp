#include "ui/desktoppresenters.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
#include "ui/authorizationdialog.h"
#include "ui/messageboxpresenter.h"
#include "ui/printpreview.h"

namespace tresvia {

namespace {

PrintPreviewPresenter& previewPresenter()
{
    static PrintPreviewPresenter presenter;
    return presenter;
}

}  // namespace

void installDesktopPresenters()
{
    setMessagePresenter(std::make_shared<MessageBoxPresenter>());
    setAuthorizationAsker(std::make_shared<DialogAuthorizationAsker>());
    setScreenPresenter(&previewPresenter());
}

void removeDesktopPresenters()
{
    setMessagePresenter(nullptr);
    setAuthorizationAsker(nullptr);
    setScreenPresenter(nullptr);
}

}  // namespace tresvia
