#include "app/main_window.h"

void MainWindow::sign_pdf() {}
