#include "app/main_window.h"

void MainWindow::stamp_pdf() {}
