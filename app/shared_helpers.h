// Small helpers every part of the window uses: resource lookup, error boxes, save dialog.
#pragma once

#include <QString>
#include <exception>

class QWidget;

// The folder that holds "assets" and the text files, joined with relative.
QString app_resource_path(const QString& relative);

// Critical box titled title with "{title}\n\nDettagli: {error}".
void show_error(QWidget* parent, const QString& title, const QString& error);
void show_error(QWidget* parent, const QString& title, const std::exception& error);

// "Salva PDF" dialog proposing suggested ("documento.pdf" when empty); the chosen path with
// ".pdf" appended when it lacks it, or empty when cancelled.
QString ask_save(QWidget* parent, const QString& suggested = {});

// The file name without folder and without its last extension ("a.b.pdf" gives "a.b").
QString file_stem(const QString& path);
