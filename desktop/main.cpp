// Tolvo: monthly pay of the public servants of vocational training.
#include <QApplication>

#include "font_warmup.h"
#include "startup.h"
#include "translations.h"

int main(int argc, char* argv[])
{
    tolvo::app::StartFontWarmUp();
    QApplication app(argc, argv);
    tolvo::app::InstallTranslators(app);
    tolvo::app::Windows windows = tolvo::app::CreateWindows(app);
    tolvo::app::ShowMainWindow(windows);
    const int code = app.exec();
    tolvo::app::DestroyWindows(windows);
    return code;
}
