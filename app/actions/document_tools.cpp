// Whole-document tools: merge, split and extract, images and PDF, printing.
#include "app/main_window.h"

void MainWindow::merge_pdf() {}
void MainWindow::split_pdf() {}
void MainWindow::images_to_pdf() {}
void MainWindow::pdf_to_images() {}
void MainWindow::print_pdf() {}
