/*
 * Assembles a PDF from object bodies held in a vector, where index + 1 is the object number.
 * Bodies are added or replaced in memory, and writing lays them out in order, followed by the
 * cross-reference table and trailer.
 */
#include "support/raw_pdf.h"

#include <QFile>
#include <cstdio>
#include <stdexcept>

int RawPdf::add(const std::string& body)
{
    bodies_.push_back(body);
    return int(bodies_.size());
}

int RawPdf::add_stream(const std::string& dict_entries, const std::string& bytes)
{
    // /Length counts only the bytes themselves, not the newlines around them: "q Q" gives 3.
    return add("<< " + dict_entries + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes
               + "\nendstream");
}

void RawPdf::set(int num, const std::string& body)
{
    // at() throws std::out_of_range for a number that was not added yet, and for 0.
    bodies_.at(size_t(num - 1)) = body;
}

void RawPdf::write(const QString& path) const
{
    // The bytes above 127 in the comment mark the file as binary.
    std::string out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<size_t> offsets;
    offsets.reserve(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + bodies_[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t ofs : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", ofs);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), qint64(out.size())) != qint64(out.size()))
        throw std::runtime_error("cannot write " + path.toStdString());
}
