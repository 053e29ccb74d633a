/*
 * Holds the table of target formats and the lookups on it.
 */
#include "conversion/office_formats.h"

namespace conversion {

// Built during static initialisation, so static initialisers in other source files must not rely
// on it being filled.
const std::map<QString, OfficeFormat> OFFICE_FORMATS = {
    {QStringLiteral("word"),
     {QStringLiteral("Word"), QStringLiteral(".docx"), QStringLiteral("Documento Word (*.docx)"),
      QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")}},
    {QStringLiteral("excel"),
     {QStringLiteral("Excel"), QStringLiteral(".xlsx"), QStringLiteral("Cartella di lavoro Excel (*.xlsx)"),
      QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")}},
    {QStringLiteral("powerpoint"),
     {QStringLiteral("PowerPoint"), QStringLiteral(".pptx"), QStringLiteral("Presentazione PowerPoint (*.pptx)"),
      QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")}},
};

// Keys match by exact case: "word" is found, the label "Word" is not. The pointer leads into the
// constant table, so callers must not delete it.
const OfficeFormat* find_office_format(const QString& key)
{
    const auto it = OFFICE_FORMATS.find(key);
    return it == OFFICE_FORMATS.end() ? nullptr : &it->second;
}

QString office_extension_name(const OfficeFormat& format)
{
    // Skips the first character, so the extension must begin with its point.
    return format.extension.mid(1).toUpper();
}

} // namespace conversion
