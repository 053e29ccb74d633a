#include "app/main_window.h"

void MainWindow::protect_pdf() {}
