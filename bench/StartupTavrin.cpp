// The program's own start for the start-up benchmark: this file is linked
// with the program's entry point (app/main.cpp, unchanged) and the same
// libraries. It adds nothing to the program but an application-wide event
// filter, installed as the application object is made, which ends the process
// once the picture control "Image" has painted its first picture.

#include "ImageControl.h"
#include "StartupProbe.h"

#include <QApplication>

namespace {

QSize ShownPicture(QObject* widget)
{
    const auto* image = qobject_cast<TImageControl*>(widget);
    return image && image->HasPicture() ? image->size() : QSize();
}

// Static initialisation runs after the dynamic linker has loaded and bound
// every library, just before main.
const bool kLoaded = (EarlyMark("libraries loaded"), StartWatchdog(60), true);

void InstallProbe()
{
    auto* probe = new TStartupProbe(QStringLiteral("Image"), ShownPicture, qApp);
    probe->Mark("application object");
    // The window is made (the three forms exist) when it is first shown; its
    // first resize after that is the stored geometry being applied, once the
    // list is loaded and the font box filled.
    probe->MarkFirst(QEvent::Show, QStringLiteral("ciMain"), "forms made, window shown");
    probe->MarkFirst(QEvent::Resize, QStringLiteral("ciMain"), "list loaded, geometry applied");
    probe->MarkFirst(QEvent::Resize, QStringLiteral("Image"), "first picture decoded", true);
    qApp->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
