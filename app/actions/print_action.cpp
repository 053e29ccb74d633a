#include "app/main_window.h"

void MainWindow::print_pdf() {}
