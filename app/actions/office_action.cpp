#include "app/main_window.h"

void MainWindow::convert_pdf_to_office(const QString&) {}
