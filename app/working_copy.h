// The document being worked on: the opened file, the file shown and read by the tools, its
// password, the modified mark, and the private folder that holds every working copy.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class WorkingCopy {
public:
    // Creates the private temporary folder (owner-only), removed with this object.
    WorkingCopy();

    std::optional<QString> current_pdf;          // the working copy
    std::optional<QString> original_pdf;         // the file "↩ Reset originale" returns to
    std::optional<QString> current_pdf_password; // opening password, when there is one
    bool dirty = false;

    bool has_document() const { return current_pdf.has_value(); }
    QString temp_dir_path() const;

    // A fresh path "work_{suffix}_{uuid32}.pdf" in the temporary folder; not created.
    QString temp_pdf(const QString& suffix) const;

    // Transitions.
    void open(const QString& path);                 // a file the user chose
    void modified(const QString& path);             // a page-changing tool's result
    void replaced_by(const QString& path);          // a whole-document tool's output
    void reset_to_original();
    void forget();                                  // password cancelled or wrong

private:
    std::unique_ptr<QTemporaryDir> temp_dir_;
};

// The file-name part of temp_pdf's result for suffix, without the id: "work_{clean}_".
QString working_copy_prefix(const QString& suffix);
