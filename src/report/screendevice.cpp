#include "report/screendevice.h"

#include "platform/error.h"
#include "report/reportengine.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <exception>

namespace tresvia {

namespace {
ScreenPresenter* presenter = nullptr;
}

void setScreenPresenter(ScreenPresenter* newPresenter)
{
    presenter = newPresenter;
}

ScreenPresenter* screenPresenter()
{
    return presenter;
}

void ScreenDevice::print(ReportEngine& engine, const ReportDefinition& definition)
{
    if (presenter == nullptr)
        throw Error(QStringLiteral("No hay pantalla para mostrar el reporte"));
    // The preview calls back from its own event handling, where an exception must not pass;
    // the first error is kept and raised once the preview has closed.
    std::exception_ptr failure;
    presenter->present(pageLayoutOf(definition.page), definition.name, [&](QPagedPaintDevice& printer) {
        try {
            QPainter painter(&printer);
            engine.paint(painter, printer);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace tresvia
