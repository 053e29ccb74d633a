// Converting a PDF into a Word, Excel or PowerPoint document through the conversion
// service: the checks before sending, and the send, check and save of the answer. The
// window's flow and the command line share these.
#pragma once

#include "conversion/office_formats.h"

#include <QString>

namespace conversion {

class OfficeCancel;

inline constexpr qint64 OFFICE_SIZE_LIMIT_BYTES = 10 * 1048576;

// The warning for a PDF that cannot be sent ("Apri prima un documento PDF.", or the 10 MB
// limit with the size), or an empty string when it may go.
QString office_source_refusal(const QString& pdf_path);

// The proposed output: the PDF's folder and name, with the format's extension for its own.
QString office_output_proposal(const QString& pdf_path, const OfficeFormat& format);
// chosen, with the format's extension appended unless it already ends in it (any case).
QString with_office_extension(const QString& chosen, const OfficeFormat& format);

// Reads the configuration, sends pdf_path, checks the answer and writes it atomically to
// output_path. Throws std::runtime_error with the text the user sees; a document of fewer
// than 100 bytes is left on disk and reported. cancel, when given, stops the request.
void convert_pdf_file_to_office(const QString& pdf_path, const QString& target_format,
                                const QString& output_path, OfficeCancel* cancel = nullptr);

} // namespace conversion
