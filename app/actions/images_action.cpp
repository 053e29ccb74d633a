#include "app/main_window.h"

void MainWindow::images_to_pdf() {}
void MainWindow::pdf_to_images() {}
