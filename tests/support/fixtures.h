// Small PDFs made by the tests themselves, each built to show one behaviour.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

struct FixtureSpan {
    QString text;
    bool times = false; // Times-Roman instead of Helvetica: a second style run in the line
};

struct FixturePage {
    double width = 595.28;  // A4 by default, in points
    double height = 841.89;
    int rotate = 0;          // /Rotate
    double origin_x = 0;     // MediaBox lower-left corner
    double origin_y = 0;
    // Text lines, Helvetica 12 pt, first baseline 72 pt below the top, 20 pt apart.
    QStringList lines;
    // One extra line made of several style runs (Helvetica / Times), on the next baseline.
    std::vector<FixtureSpan> spans;
    // A filled grey image covering the middle of the page.
    bool image = false;
};

inline FixturePage a4(const QStringList& lines = {}) { FixturePage p; p.lines = lines; return p; }
inline FixturePage letter(const QStringList& lines = {})
{
    FixturePage p;
    p.width = 612;
    p.height = 792;
    p.lines = lines;
    return p;
}

// Writes a PDF with the pages; with a user password it is AES-256 encrypted (owner
// password "owner-" + user password).
void make_pdf(const QString& path, const std::vector<FixturePage>& pages, const QString& user_password = {});

// n A4 pages, each with the line "Pagina di prova N".
void make_numbered_pdf(const QString& path, int n, const QString& user_password = {});

// Writes raw bytes (a text file named .pdf, a truncated file...).
void write_bytes(const QString& path, const QByteArray& bytes);
QByteArray read_bytes(const QString& path);
QByteArray sha256_of(const QString& path);

// Runs a program to completion; gives its standard output. exit_code gets -1 when it could
// not start.
QString run_program(const QString& program, const QStringList& args, int* exit_code = nullptr,
                    QString* error_output = nullptr);
