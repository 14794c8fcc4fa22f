// The level at which a form's event handler ends an error: the person sees its text in the
// library's error box and the form goes on, instead of the error escaping into the event loop.
#pragma once

#include "context/librarymessage.h"
#include "platform/error.h"

#include <exception>

namespace tresvia {

template <typename Work>
void RunGuarded(Work&& work)
{
    try {
        work();
    } catch (const Error& error) {
        ShowLibraryMessage(error.message(), MessageBoxFlags::IconError);
    } catch (const std::exception& error) {
        ShowLibraryMessage(QString::fromUtf8(error.what()), MessageBoxFlags::IconError);
    }
}

}  // namespace tresvia
