/*
 * Starts the program: sets the Windows application ID before any window exists, opens a PDF named
 * on the command line, and runs the event loop.
 */
#include "app/app_setup.h"
#include "app/main_window.h"
#include "app/platform.h"

#include <QApplication>

int main(int argc, char** argv)
{
    platform::set_app_user_model_id(APP_USER_MODEL_ID);
    QApplication app(argc, argv);
    configure_application(app);
    MainWindow window;
    open_from_arguments(window, app.arguments());
    window.show();
    return app.exec();
}
