#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/shared_helpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

void configure_application(QApplication& app)
{
    app.setApplicationName(APP_NAME);
    app.setOrganizationName(ORGANIZATION_NAME);
    const QString icon = app_resource_path("assets/tarvelo_folivex.ico");
    if (QFileInfo::exists(icon))
        app.setWindowIcon(QIcon(icon));
    // Without "Segoe UI" (every system but Windows) the labels' emoji should come from the
    // colour emoji font, and only what it lacks ("⛶") from the symbol font.
    if (!QFontDatabase::hasFamily("Segoe UI"))
        QFont::insertSubstitutions("Segoe UI", {"DejaVu Sans", "Noto Color Emoji", "Symbola"});
    // Qt's own buttons and dialogs ("Annulla", "Chiudi") in Italian
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* qt_it = new QTranslator(&app);
    if (qt_it->load("qtbase_it", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt_it);
}

bool open_from_arguments(MainWindow& window, const QStringList& arguments)
{
    if (arguments.size() < 2)
        return false;
    const QString path = arguments.at(1);
    if (!path.endsWith(".pdf", Qt::CaseInsensitive) || !QFileInfo::exists(path))
        return false;
    window.work.current_pdf = path;
    window.work.original_pdf = path;
    QTimer::singleShot(200, &window, [&window] { window.refresh(); });
    return true;
}
