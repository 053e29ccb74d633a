// The request body the conversion service expects: a multipart form with four text fields
// and the PDF itself.
#pragma once

#include <QByteArray>
#include <QString>

namespace conversion {

inline constexpr char OFFICE_SOFTWARE_VERSION[] = "4.0";
inline constexpr char OFFICE_BOUNDARY_PREFIX[] = "----TarveloWordBoundary";

struct OfficeMultipart {
    QByteArray boundary; // "----TarveloWordBoundary" and 32 hex digits, new for every call
    QByteArray body;
};

// Reads pdf_path whole and builds the form for target_format. Throws std::runtime_error
// when the file cannot be read.
OfficeMultipart _office_gateway_multipart(const QString& pdf_path, const QString& target_format);

// The file name as written inside the quoted filename parameter: UTF-8, with '"', CR and LF
// percent-encoded so that no name can end the parameter or the header line early.
QByteArray multipart_file_name(const QString& name);

} // namespace conversion
