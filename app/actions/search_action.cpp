#include "app/main_window.h"

void MainWindow::search_text() {}
