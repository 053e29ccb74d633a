/*
 * Builds a multipart/form-data body in memory from a PDF on disk. The file is read first, so a
 * read failure throws before any of the form exists; the text fields, the PDF part and the closing
 * delimiter are then appended in order to one byte array. The boundary is made once per call and
 * returned beside the body, because the request's Content-Type header has to name the same value.
 */
#include "conversion/office_multipart.h"
#include "conversion/platform_env.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <stdexcept>

namespace conversion {

namespace {
constexpr char CRLF[] = "\r\n";

void add_field(QByteArray& body, const QByteArray& boundary, const char* name, const QString& value)
{
    body += "--" + boundary + CRLF;
    // The second CRLF is the blank line that ends the part's headers.
    body += QByteArray("Content-Disposition: form-data; name=\"") + name + "\"" + CRLF + CRLF;
    body += value.toUtf8() + CRLF;
}
} // namespace

QByteArray multipart_file_name(const QString& name)
{
    QByteArray out;
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so none can match these cases. A
    // name such as a"b.pdf becomes a%22b.pdf.
    for (const char c : name.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

OfficeMultipart _office_gateway_multipart(const QString& pdf_path, const QString& target_format)
{
    QFile file(pdf_path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("impossibile leggere " + pdf_path + ": " + file.errorString()).toStdString());
    const QByteArray pdf = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(("impossibile leggere " + pdf_path + ": " + file.errorString()).toStdString());

    OfficeMultipart form;
    form.boundary = QByteArray(OFFICE_BOUNDARY_PREFIX) + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray& body = form.body;
    // Room for the headers and fields, so appending does not normally reallocate and copy the PDF
    // again.
    body.reserve(pdf.size() + 1024);
    add_field(body, form.boundary, "software_version", QString::fromLatin1(OFFICE_SOFTWARE_VERSION));
    add_field(body, form.boundary, "target_format", target_format);
    add_field(body, form.boundary, "computer_name", platform_env::computer_name());
    add_field(body, form.boundary, "username", platform_env::user_name());

    body += "--" + form.boundary + CRLF;
    body += "Content-Disposition: form-data; name=\"file\"; filename=\""
            + multipart_file_name(QFileInfo(pdf_path).fileName()) + "\"" + CRLF;
    body += QByteArray("Content-Type: application/pdf") + CRLF + CRLF;
    body += pdf;
    // This CRLF belongs to the delimiter that follows, not to the PDF's bytes.
    body += CRLF;
    body += "--" + form.boundary + "--" + CRLF;
    return form;
}

} // namespace conversion
