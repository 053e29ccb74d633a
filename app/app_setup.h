// Application-wide set-up shared by the program and the tests: names, icon, Italian
// translations of Qt's own texts.
#pragma once

#include <QStringList>

class QApplication;
class MainWindow;

void configure_application(QApplication& app);

// Start-up step for a file named on the command line: when the first argument after the
// program names an existing path ending in ".pdf" (any letter case), it becomes the document
// and is loaded 200 ms later. Gives true when it did so.
bool open_from_arguments(MainWindow& window, const QStringList& arguments);
