#include "app/main_window.h"

void MainWindow::compress_pdf() {}
