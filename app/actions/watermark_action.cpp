#include "app/main_window.h"

void MainWindow::watermark_pdf() {}
