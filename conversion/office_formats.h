// The three Office Open XML formats the conversion service produces, keyed by the target
// format the menu entries pass ("word", "excel", "powerpoint").
#pragma once

#include <QString>
#include <map>

namespace conversion {

struct OfficeFormat {
    QString label;     // names the format in titles and messages
    QString extension; // ".docx"
    QString filter;    // the save dialog's filter
    QString mime;      // asked for in the request's Accept header
};

extern const std::map<QString, OfficeFormat> OFFICE_FORMATS;

// The format for key, or nullptr when the table has no such key.
const OfficeFormat* find_office_format(const QString& key);

// The extension in capitals without the point: "DOCX".
QString office_extension_name(const OfficeFormat& format);

} // namespace conversion
