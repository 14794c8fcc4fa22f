// tresvia-template: stored templates for the shop's IT staff (see docs/templates.md).
#include "templatetool.h"

#include "context/contextglobals.h"
#include "report/headlessapplication.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // render paints, which needs an application object; nothing here has a window.
    tresvia::HeadlessApplication application(argc, argv);
    // The library's context, in the user's data folder as for any desktop program: a template
    // prints its dates and numbers in the ERP's locale whatever the shell's is.
    tresvia::InitContext();
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return tresvia::runTemplateTool(arguments, out, err);
}
