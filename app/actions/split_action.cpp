#include "app/main_window.h"

void MainWindow::split_pdf() {}
