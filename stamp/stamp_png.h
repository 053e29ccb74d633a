// The turned stamp as a PNG file in the system's temporary folder.
#pragma once

#include <QImage>
#include <QString>

// Creates a new owner-only file in the system's temporary folder whose name ends with
// "_timbro_tarvelo.png", writes image into it as PNG with alpha and gives its path. The file
// stays after the program ends. Throws std::runtime_error with the platform's error when
// the file cannot be created, or "Impossibile salvare l'immagine temporanea del timbro"
// when the PNG cannot be written (the created file then stays, empty).
QString write_stamp_png(const QImage& image);
