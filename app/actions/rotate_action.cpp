#include "app/main_window.h"

void MainWindow::rotate_pages() {}
