#include "app/main_window.h"

void MainWindow::merge_pdf() {}
