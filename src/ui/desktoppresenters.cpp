#include "ui/desktoppresenters.h"

#include "context/authorization.h"
#include "context/librarymessage.h"
#include "ui/authorizationdialog.h"
#include "ui/messageboxpresenter.h"
#include "ui/printpreview.h"
#include "ui/systemprinters.h"

namespace tresvia {

namespace {

PrintPreviewPresenter& previewPresenter()
{
    static PrintPreviewPresenter presenter;
    return presenter;
}

QtSystemPrinters& systemPrinters()
{
    static QtSystemPrinters printers;
    return printers;
}

}  // namespace

void installDesktopPresenters(std::function<void(const QString&)> log)
{
    setMessagePresenter(std::make_shared<MessageBoxPresenter>());
    setAuthorizationAsker(std::make_shared<DialogAuthorizationAsker>(std::move(log)));
    setScreenPresenter(&previewPresenter());
    setSystemPrinters(&systemPrinters());
}

void removeDesktopPresenters()
{
    setMessagePresenter(nullptr);
    setAuthorizationAsker(nullptr);
    setScreenPresenter(nullptr);
    setSystemPrinters(nullptr);
}

}  // namespace tresvia
