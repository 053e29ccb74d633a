// Page-changing and page tools: watermark, rotation, compression, protection, search.
#include "app/main_window.h"

void MainWindow::watermark_pdf() {}
void MainWindow::rotate_pages() {}
void MainWindow::compress_pdf() {}
void MainWindow::protect_pdf() {}
void MainWindow::search_text() {}
